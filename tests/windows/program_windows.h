// The Windows executable started under Wine for one test, from the Linux side:
// the build's Wine prefix, LOCALAPPDATA in a temporary directory (through the
// launcher, since Wine sets its own), WIRA_MOCK on or off, no browser.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/proces.h"
#include "support/temp_dir.h"

namespace wira::test {

// The Windows build folder: WIRA_WINDOWS_BUILD when set, else build-windows/ of the tree.
std::filesystem::path katalog_windows();
// The path under Wine of a Linux path (drive Z: is /).
std::string sciezka_wine(const std::filesystem::path& p);

// Adds the CA in `plik_pem` to the Wine prefix's trusted root store; fails the test otherwise.
void zaufaj_w_wine(const std::filesystem::path& plik_pem);

class ProgramWindows {
 public:
  explicit ProgramWindows(bool demo = true, std::map<std::string, std::string> srodowisko = {});

  std::filesystem::path localappdata() const { return lad_; }
  // Runs on `inny`'s data directory instead of its own, as a second window of
  // the program; the start log is then the one they share.
  void na_danych(const ProgramWindows& inny) { lad_ = inny.localappdata(); }
  std::filesystem::path plik_wyjscia() const { return tmp_.sciezka() / "stdout.txt"; }
  std::filesystem::path log() const { return localappdata() / "WIRA_Kontrolka" / "ostatni_start.log"; }

  // Starts the program and waits for its start log; the port, or 0 after failing the test.
  unsigned short uruchom();
  Proces& proces() { return *proces_; }

 private:
  bool demo_;
  std::map<std::string, std::string> srodowisko_;
  KatalogTymczasowy tmp_;
  std::filesystem::path lad_ = tmp_.sciezka() / "lad";
  std::unique_ptr<Proces> proces_;
};

}  // namespace wira::test

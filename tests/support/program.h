// The real program started for one test: its own temporary LOCALAPPDATA and
// HOME, a PATH whose only browser is a fake `chromium` that records its
// arguments, WIRA_MOCK on or off, and optionally its own program directory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/proces.h"
#include "support/temp_dir.h"

namespace wira::test {

struct UstawieniaProgramu {
  bool demo = true;
  // Copy the executable into tmp/prog with index.html and assets/ of its own
  // (so that tests can shape the program directory).
  bool wlasny_katalog = false;
  bool ze_standardowym_wyjsciem = true;
  // Its stderr to plik_bledow() instead of the test's own, for tests that read it.
  bool bledy_do_pliku = false;
  // Fake browsers placed on PATH; each records its own name, then its arguments.
  std::vector<std::string> przegladarki = {"chromium"};
  // Environment entries to change: a value, or nullopt to leave the entry out.
  std::map<std::string, std::optional<std::string>> srodowisko;
  // The fake browsers stay alive after recording (sleeping for a minute), as a
  // real browser outlives the program; each writes its pid to plik_pidu().
  bool przegladarka_zostaje = false;
  // Soft and hard RLIMIT_NOFILE of the program.
  std::optional<std::pair<unsigned long, unsigned long>> limit_deskryptorow;
  // Its RLIMIT_FSIZE: a file it writes beyond this fails as on a full disk.
  std::optional<unsigned long> limit_rozmiaru_pliku;
};

class Program {
 public:
  explicit Program(UstawieniaProgramu u = {});

  const std::filesystem::path& tmp() const { return tmp_.sciezka(); }
  std::filesystem::path katalog_programu() const;  // where the executable runs from
  std::filesystem::path localappdata() const { return tmp() / "lad"; }
  std::filesystem::path home() const { return tmp() / "home"; }
  std::filesystem::path plik_wyjscia() const { return tmp() / "stdout.txt"; }
  std::filesystem::path plik_bledow() const { return tmp() / "stderr.txt"; }
  std::filesystem::path plik_argumentow() const { return tmp() / "argumenty"; }
  std::filesystem::path plik_pidu() const { return tmp() / "pid_przegladarki"; }
  std::filesystem::path domyslny_log() const {
    return localappdata() / "WIRA_Kontrolka" / "ostatni_start.log";
  }

  // Changes one environment entry for the next start (nullopt: leave it out).
  void ustaw_zmienna(const std::string& nazwa, std::optional<std::string> wartosc) {
    u_.srodowisko[nazwa] = std::move(wartosc);
  }
  // Starts the program.
  void uruchom();
  // Waits for the start log at `log` and reads the port; fails the test otherwise.
  unsigned short czekaj_na_start(const std::filesystem::path& log);
  unsigned short czekaj_na_start() { return czekaj_na_start(domyslny_log()); }

  Proces& proces() { return *proces_; }
  unsigned short port() const { return port_; }

 private:
  void przygotuj_katalog_programu();
  void przygotuj_przegladarke(const std::string& nazwa);
  std::vector<std::string> srodowisko() const;

  UstawieniaProgramu u_;
  KatalogTymczasowy tmp_;
  std::unique_ptr<Proces> proces_;
  unsigned short port_ = 0;
};

// Exactly what the fake `przegladarka` records when started in application mode on `url`.
std::vector<std::string> oczekiwane_argumenty_okna(const std::string& przegladarka, const std::string& url);

// Lines of a file, without their line ends.
std::vector<std::string> linie(const std::string& tresc);

}  // namespace wira::test

// Starting the Windows executable under Wine for the tests on the Linux side.
#include "windows/program_windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace wira::test {
namespace {

std::vector<std::string> srodowisko_wine() {
  // HOME can be unset, and a std::string built from a null pointer is undefined behaviour, hence
  // the fallback to /tmp.
  const char* home = std::getenv("HOME");
  return {
      "PATH=/usr/bin:/bin",
      "HOME=" + std::string(home ? home : "/tmp"),
      "WINEPREFIX=" + (katalog_windows() / "wine").string(),
      "WINEDEBUG=-all",
      // Neither the Linux desktop's browser nor Mono or Gecko installers.
      "WINEDLLOVERRIDES=winebrowser.exe=d;mscoree=d;mshtml=d",
  };
}

}  // namespace

std::filesystem::path katalog_windows() {
  const char* z_srodowiska = std::getenv("WIRA_WINDOWS_BUILD");
  // A variable set to an empty string counts as unset; the last operand is the compile-time macro
  // of the same name.
  return z_srodowiska && *z_srodowiska ? z_srodowiska : WIRA_WINDOWS_BUILD;
}

std::string sciezka_wine(const std::filesystem::path& p) {
  // Made absolute first, because a path after the drive letter without a leading slash would be
  // relative. For example /tmp/ca.pem becomes Z:\tmp\ca.pem.
  std::string w = "Z:" + std::filesystem::absolute(p).string();
  for (char& z : w)
    if (z == '/') z = '\\';
  return w;
}

void zaufaj_w_wine(const std::filesystem::path& plik_pem) {
  Proces p("/usr/bin/wine", srodowisko_wine(), std::nullopt,
           {sciezka_wine(katalog_windows() / "tests" / "wira-dodaj-ca.exe"), sciezka_wine(plik_pem)});
  // The tool exits with 2 to 5 depending on the step that failed. EXPECT only records the failure,
  // so the caller goes on.
  EXPECT_EQ(p.czekaj(std::chrono::seconds(60)), 0) << "the CA could not be added to the Wine prefix";
}

ProgramWindows::ProgramWindows(bool demo, std::map<std::string, std::string> srodowisko)
    : demo_(demo), srodowisko_(std::move(srodowisko)) {
  std::filesystem::create_directories(localappdata());
}

unsigned short ProgramWindows::uruchom() {
  std::vector<std::string> env = srodowisko_wine();
  env.push_back("WIRA_TEST_LOCALAPPDATA=" + sciezka_wine(localappdata()));
  if (demo_) env.push_back("WIRA_MOCK=1");
  for (const auto& [k, v] : srodowisko_) env.push_back(k + "=" + v);
  // proces_ is the launcher, which waits for the program and exits with its status, so waiting on
  // proces() also reports how the program ended.
  proces_ = std::make_unique<Proces>(
      "/usr/bin/wine", env, plik_wyjscia(),
      std::vector<std::string>{sciezka_wine(katalog_windows() / "tests" / "wira-uruchom.exe"),
                               sciezka_wine(katalog_windows() / "bin" / "wira-kontrolka.exe")});
  const auto koniec = std::chrono::steady_clock::now() + CZAS_STARTU;
  while (std::chrono::steady_clock::now() < koniec) {
    // Short waits let the loop check its deadline; a line without a port is tried again. A log
    // left in a shared data directory would be accepted at once, so it has to be removed before a
    // second program starts there.
    if (auto linia = czekaj_na_linie(log(), std::chrono::milliseconds(100)))
      if (auto port = port_z_linii(*linia)) return *port;
  }
  ADD_FAILURE() << "no start log at " << log();
  return 0;
}

}  // namespace wira::test

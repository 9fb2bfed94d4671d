// Starting the program for integration tests.
#include "support/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace wira::test {

// Lays out a private directory tree for one run of the real executable, starts it and finds its
// port. The constructor prepares the directories, the optional program copy and the fake browsers;
// uruchom builds the environment and launches the process; czekaj_na_start then polls the log and
// stores the port. Environment changes must come before uruchom, which reads them at that moment.
// proces_ is declared after tmp_, so the child is killed before its directory is removed.
Program::Program(UstawieniaProgramu u) : u_(std::move(u)) {
  std::filesystem::create_directories(tmp() / "bin");
  std::filesystem::create_directories(localappdata());
  std::filesystem::create_directories(home());
  if (u_.wlasny_katalog) przygotuj_katalog_programu();
  for (const auto& nazwa : u_.przegladarki) przygotuj_przegladarke(nazwa);
}

std::filesystem::path Program::katalog_programu() const {
  return u_.wlasny_katalog ? tmp() / "prog" : std::filesystem::path(WIRA_EXE).parent_path();
}

void Program::przygotuj_katalog_programu() {
  auto prog = tmp() / "prog";
  std::filesystem::create_directories(prog / "assets" / "sub");
  // The copy takes the fixed name that uruchom launches from either directory.
  std::filesystem::copy_file(WIRA_EXE, prog / "wira-kontrolka");
  zapisz(prog / "index.html", "<!doctype html><title>Strona testowa</title>\xC5\xBC\n");
  zapisz(prog / "assets" / "style.css", "body { color: red; }\n");
  // The explicit length of 10 keeps the two zero bytes at the end, where a plain C string would
  // stop.
  zapisz(prog / "assets" / "LOGO.PNG", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  zapisz(prog / "assets" / "ikona.ico", "ico");
  zapisz(prog / "assets" / "font.ttf", "ttf");
  zapisz(prog / "assets" / "skrypt.js", "js");
  zapisz(prog / "assets" / "bez_rozszerzenia", "raw");
  zapisz(prog / "assets" / "sub" / "w_podkatalogu.css", "sub");
  // On POSIX a backslash is an ordinary character, so this is one file directly in assets.
  zapisz(prog / "assets" / "a\\b.css", "backslash");
  // Outside the program directory: beside it, and in a sibling whose name begins with "prog".
  zapisz(tmp() / "sekret.txt", "poza katalogiem");
  std::filesystem::create_directories(tmp() / "prog2");
  zapisz(tmp() / "prog2" / "sekret.txt", "w katalogu obok");
}

void Program::przygotuj_przegladarke(const std::string& nazwa) {
  auto skrypt = tmp() / "bin" / nazwa;
  // The script writes to a .tmp name and renames it, so a test that sees this file finds the
  // arguments complete, one to a line.
  auto cel = plik_argumentow().string();
  // PATH holds only tmp/bin, so the script uses built-ins and absolute paths.
  std::string tresc = "#!/bin/sh\n{ printf '%s\\n' '" + nazwa +
                      "'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + cel + ".tmp'\n/bin/mv '" +
                      cel + ".tmp' '" + cel + "'\n";
  // exec keeps the pid and every descriptor the shell inherited.
  if (u_.przegladarka_zostaje) tresc += "echo $$ > '" + plik_pidu().string() + "'\nexec /bin/sleep 60\n";
  zapisz(skrypt, tresc);
  std::filesystem::permissions(skrypt, std::filesystem::perms::owner_all);
}

std::vector<std::string> Program::srodowisko() const {
  std::map<std::string, std::optional<std::string>> env = {
      {"LOCALAPPDATA", localappdata().string()},
      {"HOME", home().string()},
      {"PATH", (tmp() / "bin").string()},
  };
  if (u_.demo) env["WIRA_MOCK"] = "1";
  // Sanitizer settings travel on, so the child reports the same way the tests do.
  for (const char* nazwa : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* w = std::getenv(nazwa)) env[nazwa] = w;
  // Applied last, so the test's entries win over those above. A nullopt replaces the value and is
  // skipped below: PATH set to nullopt leaves the child without PATH.
  for (const auto& [k, v] : u_.srodowisko) env[k] = v;
  std::vector<std::string> wynik;
  for (const auto& [k, v] : env)
    if (v) wynik.push_back(k + "=" + *v);
  return wynik;
}

void Program::uruchom() {
  auto wyjscie = u_.ze_standardowym_wyjsciem ? std::optional(plik_wyjscia()) : std::nullopt;
  OpcjeProcesu opcje;
  opcje.limit_deskryptorow = u_.limit_deskryptorow;
  opcje.limit_rozmiaru_pliku = u_.limit_rozmiaru_pliku;
  if (u_.bledy_do_pliku) opcje.bledy = plik_bledow();
  // On a second call the new process starts before the assignment destroys the old one, so both
  // run for a moment.
  proces_ = std::make_unique<Proces>(katalog_programu() / "wira-kontrolka", srodowisko(), wyjscie,
                                     std::vector<std::string>{}, opcje);
}

unsigned short Program::czekaj_na_start(const std::filesystem::path& log) {
  // Waits for a line with a URL: a test may leave older content there to be replaced.
  auto koniec = std::chrono::steady_clock::now() + CZAS_STARTU;
  // Kept outside the loop so that the failure message can quote the last content read.
  std::optional<std::string> linia;
  while (std::chrono::steady_clock::now() < koniec) {
    linia = czekaj_na_linie(log, std::chrono::milliseconds(100));
    if (linia && port_z_linii(*linia)) {
      port_ = *port_z_linii(*linia);
      return port_;
    }
  }
  // ADD_FAILURE does not end the test, so callers must check for 0; port_ keeps its earlier value.
  ADD_FAILURE() << "no start log with a URL at " << log << (linia ? "; it holds: " + *linia : "");
  return 0;
}

std::vector<std::string> oczekiwane_argumenty_okna(const std::string& przegladarka, const std::string& url) {
  std::vector<std::string> a = {przegladarka, "--app=" + url, "--window-size=1120,860"};
  // Chromium does not run its sandbox as root. The child inherits the test's user, so the test's
  // own uid decides.
  if (geteuid() == 0) a.push_back("--no-sandbox");
  return a;
}

std::vector<std::string> linie(const std::string& tresc) {
  std::vector<std::string> wynik;
  std::size_t poczatek = 0;
  while (poczatek < tresc.size()) {
    auto koniec = tresc.find('\n', poczatek);
    // A last line without a line end still counts: "a\nb" and "a\nb\n" both give a and b, while an
    // empty line in between is kept.
    if (koniec == std::string::npos) koniec = tresc.size();
    wynik.push_back(tresc.substr(poczatek, koniec - poczatek));
    poczatek = koniec + 1;
  }
  return wynik;
}

}  // namespace wira::test

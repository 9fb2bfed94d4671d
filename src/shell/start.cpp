// The process from start to end: directories, port, server, start log,
// console line, watchdog, window timer and the server loop.
#include "shell/start.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/czas.h"
#include "register/operacje.h"
#include "register/rejestr.h"
#include "shell/historia_procesu.h"
#include "shell/kontekst.h"
#include "shell/platforma.h"
#include "shell/serwer.h"
#include "shell/sprzatanie_danych.h"

namespace wira::shell {

double teraz() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void natychmiastowe_wyjscie() { std::_Exit(0); }

std::filesystem::path wybierz_katalog_danych(const std::filesystem::path* korzen,
                                             const std::filesystem::path& katalog) {
  if (!korzen || korzen->empty()) return katalog;
  std::filesystem::path dane = *korzen / NAZWA_KATALOGU_DANYCH;
  std::error_code ec;
  std::filesystem::create_directories(dane, ec);
  // create_directories reports no error when a file of that name is in the way.
  if (ec || !std::filesystem::is_directory(dane, ec)) return katalog;
  return dane;
}

std::string linia_logu(std::time_t chwila, const std::string& url) {
  return czas_lokalny(chwila) + "  " + url + KONIEC_LINII;
}

Srodowisko czytaj_srodowisko() {
  Srodowisko s = srodowisko_z(zmienna_procesu);
  s.korzen_danych = korzen_danych();
  return s;
}

namespace {

// The process's single instances besides the context's values: made once in
// uruchom, never destroyed, since the process ends without returning.
struct Jedynki {
  // The live-or-demo choice is made here, once, for the whole process.
  explicit Jedynki(const Srodowisko& s)
      : rejestr(s.demo ? Rejestr::Tryb::demo : Rejestr::Tryb::na_zywo, lacze_na_zywo(s)) {}

  Rejestr rejestr;
  std::atomic<double> ostatni_ping{teraz()};
  TabelaZadan zadania;
  std::unique_ptr<PamiecProcesu> pamiec;
};

// The context of this process; the port is set once the server has one.
Kontekst zaladuj(Jedynki& j, Srodowisko s) {
  std::filesystem::path katalog = katalog_programu();
  const auto& korzen = s.korzen_danych;
  std::filesystem::path dane = wybierz_katalog_danych(korzen ? &*korzen : nullptr, katalog);
  j.rejestr.dziel_bramke(dane / NAZWA_PLIKU_BRAMKI);  // with every window of the program on `dane`
  const OperacjeRejestru& rejestr = j.rejestr.operacje();
  j.pamiec = std::make_unique<PamiecProcesu>(dane, j.rejestr, s.dzien);
  return Kontekst{.katalog = std::move(katalog),
                  .katalog_dane = std::move(dane),
                  .port = 0,
                  .demo = rejestr.demo,
                  .ostatni_ping = j.ostatni_ping,
                  .zadania = j.zadania,
                  .pamiec = j.pamiec.get(),
                  .po_wyniku = j.pamiec->zapis_wyniku(),
                  .rejestr = rejestr,
                  .srodowisko = std::move(s)};
}

void zapisz_log(const std::filesystem::path& katalog_dane, const std::string& url) {
  std::ofstream log(katalog_dane / NAZWA_LOGU, std::ios::binary | std::ios::trunc);
  log << linia_logu(std::time(nullptr), url);  // failures are ignored
}

void wypisz_linie_konsoli(const std::string& url) {
  if (!ma_standardowe_wyjscie()) return;
  std::printf("WIRA Kontrolka: %s  (zamkniecie okna konczy program)\n", url.c_str());
  std::fflush(stdout);
}

[[noreturn]] void straznik(const std::atomic<double>& ostatni_ping) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::duration<double>(PAUZA_STRAZNIKA_S));
    if (teraz() - ostatni_ping.load() > LIMIT_BEZCZYNNOSCI_S) natychmiastowe_wyjscie();
  }
}

}  // namespace

int uruchom() {
  pamiec_duzych_blokow_osobno();
  Srodowisko srodowisko = czytaj_srodowisko();
  Jedynki jedynki(srodowisko);
  Kontekst kontekst = zaladuj(jedynki, std::move(srodowisko));
  sprzatnij_katalog_danych(kontekst.katalog_dane);

  podnies_limit_deskryptorow();
  // Port 0: the system picks a free port and the socket keeps it, so no other
  // program can take it between choosing and binding.
  auto utworzony = Serwer::utworz(0);
  if (!utworzony) {
    std::fprintf(stderr, "WIRA Kontrolka: nie mozna uruchomic serwera: %s\n", utworzony.blad().c_str());
    return 1;
  }
  const std::unique_ptr<Serwer> serwer = std::move(*utworzony);

  kontekst.port = serwer->port();
  const std::string url = "http://127.0.0.1:" + std::to_string(kontekst.port);
  zapisz_log(kontekst.katalog_dane, url);
  wypisz_linie_konsoli(url);
  std::thread(straznik, std::cref(jedynki.ostatni_ping)).detach();
  // Not detached: an interrupt within the first 0.7 s still lets the window open.
  std::thread okno([url] {
    std::this_thread::sleep_for(std::chrono::duration<double>(OPOZNIENIE_OKNA_S));
    otworz_okno(url);
  });

  serwer->petla(kontekst);  // until Ctrl+C

  okno.join();
  std::fflush(stdout);
  std::fflush(stderr);
  // Connection and watchdog threads may still run: returning through static
  // destructors would race them, so the normal end skips those too.
  std::_Exit(0);
}

}  // namespace wira::shell

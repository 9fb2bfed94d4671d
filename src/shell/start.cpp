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
#include "shell/historia_procesu.h"
#include "shell/platforma.h"
#include "shell/serwer.h"
#include "shell/zadania.h"

namespace wira::shell {

std::filesystem::path KATALOG;
std::filesystem::path KATALOG_DANE;
bool TRYB_DEMO = false;
unsigned short PORT = 0;
std::atomic<double> OSTATNI_PING{0.0};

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

namespace {

void zaladuj() {
  KATALOG = katalog_programu();
  auto korzen = korzen_danych();
  KATALOG_DANE = wybierz_katalog_danych(korzen ? &*korzen : nullptr, KATALOG);
  // The live-or-demo choice is made here, once, for the whole process.
  TRYB_DEMO = operacje_procesu().demo;
  przygotuj_pamiec(KATALOG_DANE, TRYB_DEMO);
  PO_WYNIKU = {zacznij_zapis, zapisz_w_historii};
  OSTATNI_PING.store(teraz());
}

void zapisz_log(const std::string& url) {
  std::ofstream log(KATALOG_DANE / NAZWA_LOGU, std::ios::binary | std::ios::trunc);
  log << linia_logu(std::time(nullptr), url);  // failures are ignored
}

void wypisz_linie_konsoli(const std::string& url) {
  if (!ma_standardowe_wyjscie()) return;
  std::printf("WIRA Kontrolka: %s  (zamkniecie okna konczy program)\n", url.c_str());
  std::fflush(stdout);
}

[[noreturn]] void straznik() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::duration<double>(PAUZA_STRAZNIKA_S));
    if (teraz() - OSTATNI_PING.load() > LIMIT_BEZCZYNNOSCI_S) natychmiastowe_wyjscie();
  }
}

}  // namespace

int uruchom() {
  pamiec_duzych_blokow_osobno();
  zaladuj();

  podnies_limit_deskryptorow();
  std::string blad;
  // Port 0: the system picks a free port and the socket keeps it, so no other
  // program can take it between choosing and binding.
  auto serwer = Serwer::utworz(0, blad);
  if (!serwer) {
    std::fprintf(stderr, "WIRA Kontrolka: nie mozna uruchomic serwera: %s\n", blad.c_str());
    return 1;
  }

  PORT = serwer->port();
  const std::string url = "http://127.0.0.1:" + std::to_string(PORT);
  zapisz_log(url);
  wypisz_linie_konsoli(url);
  std::thread(straznik).detach();
  // Not detached: an interrupt within the first 0.7 s still lets the window open.
  std::thread okno([url] {
    std::this_thread::sleep_for(std::chrono::duration<double>(OPOZNIENIE_OKNA_S));
    otworz_okno(url);
  });

  serwer->petla();  // until Ctrl+C

  okno.join();
  std::fflush(stdout);
  std::fflush(stderr);
  // Connection and watchdog threads may still run: returning through static
  // destructors would race them, so the normal end skips those too.
  std::_Exit(0);
}

}  // namespace wira::shell

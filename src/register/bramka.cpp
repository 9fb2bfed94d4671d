// The pacing gate for register requests: a ticket queue and the end time of the
// last request, and between processes a locked file holding that end time.
#include "register/bramka.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <thread>

#include "blokada_pliku.h"

namespace wira {
namespace {

using ZegarScienny = BramkaRejestru::ZegarScienny;

// The end of the last request as the file records it: nanoseconds of the wall
// clock. An empty file: no request yet. Text of another shape (which this
// program does not write) counts as a request that has just ended.
std::optional<ZegarScienny::time_point> koniec_z_pliku(const std::string& tresc) {
  if (tresc.empty()) return std::nullopt;
  long long ns = 0;
  const auto [koniec, blad] = std::from_chars(tresc.data(), tresc.data() + tresc.size(), ns);
  if (blad != std::errc() || (koniec != tresc.data() + tresc.size() && *koniec != '\n'))
    return ZegarScienny::now();
  return ZegarScienny::time_point(
      std::chrono::duration_cast<ZegarScienny::duration>(std::chrono::nanoseconds(ns)));
}

std::string tekst_konca(ZegarScienny::time_point t) {
  return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count()) +
         "\n";
}

// Waits for the gap after the end the file records. A record ahead of the
// clock (the clock was set back) costs at most one gap.
void czekaj_po_zapisanym(const std::string& tresc, ZegarScienny::duration odstep) {
  const auto koniec = koniec_z_pliku(tresc);
  if (!koniec) return;
  const ZegarScienny::time_point teraz = ZegarScienny::now();
  ZegarScienny::time_point od = *koniec + odstep;
  if (od > teraz + odstep) od = teraz + odstep;
  for (auto t = teraz; t < od; t = ZegarScienny::now()) std::this_thread::sleep_for(od - t);
}

}  // namespace

BramkaRejestru::BramkaRejestru(std::chrono::duration<double> odstep)
    : odstep_(std::chrono::duration_cast<Zegar::duration>(odstep)) {}

void BramkaRejestru::dziel_z_procesami(std::filesystem::path plik) { plik_ = std::move(plik); }

void BramkaRejestru::czekaj_na_kolej(unsigned long long numer) {
  std::unique_lock blokada(mutex_);
  kolej_.wait(blokada, [&] { return obslugiwany_ == numer; });
  if (!byl_poprzedni_) return;
  const Zegar::time_point od = koniec_poprzedniego_ + odstep_;
  blokada.unlock();
  // Only the holder of the turn reaches here, so the end time cannot move meanwhile.
  // Windows' sleeps may end a little early (timer ticks against the performance
  // counter behind steady_clock), so wait until the clock itself has passed `od`.
  while (Zegar::now() < od) std::this_thread::sleep_until(od);
}

void BramkaRejestru::zwolnij() {
  {
    std::lock_guard blokada(mutex_);
    koniec_poprzedniego_ = Zegar::now();
    byl_poprzedni_ = true;
    ++obslugiwany_;
  }
  kolej_.notify_all();
}

Wynik<nlohmann::json> BramkaRejestru::przepusc(const std::function<Wynik<nlohmann::json>()>& zapytanie) {
  unsigned long long numer;
  {
    std::lock_guard blokada(mutex_);
    numer = nastepny_numer_++;
  }
  czekaj_na_kolej(numer);
  struct Zwolnienie {
    BramkaRejestru& b;
    ~Zwolnienie() { b.zwolnij(); }
  } zwolnienie{*this};  // the turn passes on even if the request throws
  if (plik_.empty()) return zapytanie();

  // Other processes' turns: the file stays locked from the gap to the request's end.
  BlokadaPliku plik(plik_);
  if (plik.zajmij()) {
    if (!zgloszony_blad_pliku_)
      std::fprintf(stderr, "WIRA Kontrolka: nie mozna zablokowac %s, odstepy zapytan tylko w tym procesie\n",
                   plik_.string().c_str());
    zgloszony_blad_pliku_ = true;
    return zapytanie();
  }
  czekaj_po_zapisanym(plik.tresc(), std::chrono::duration_cast<ZegarScienny::duration>(odstep_));
  struct Koniec {
    BlokadaPliku& plik;
    ~Koniec() { plik.zastap(tekst_konca(ZegarScienny::now())); }
  } koniec{plik};  // recorded before the lock is given back, even if the request throws
  return zapytanie();
}

}  // namespace wira

// The pacing gate for register requests: a ticket queue and the end time of the
// last request.
#include "register/bramka.h"

#include <thread>

namespace wira {

BramkaRejestru::BramkaRejestru(std::chrono::duration<double> odstep)
    : odstep_(std::chrono::duration_cast<Zegar::duration>(odstep)) {}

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

WynikApi BramkaRejestru::przepusc(const std::function<WynikApi()>& zapytanie) {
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
  return zapytanie();
}

}  // namespace wira

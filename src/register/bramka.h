// The gate that paces the requests of one register object. At most one request
// is in flight, and each starts at least the gap after the previous one ended,
// whichever job sends it. Thread-safe; turns are taken in arrival order. No
// lock is held while a request runs or while a turn waits for its gap.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "register/api_get.h"

namespace wira {

class BramkaRejestru {
 public:
  using Zegar = std::chrono::steady_clock;

  explicit BramkaRejestru(std::chrono::duration<double> odstep);

  // Waits for this caller's turn and for the gap after the previous request,
  // then runs `zapytanie` (one transport call) and gives back its outcome.
  // A job that already paused for the gap itself does not wait again.
  WynikApi przepusc(const std::function<WynikApi()>& zapytanie);

 private:
  void czekaj_na_kolej(unsigned long long numer);
  void zwolnij();

  const Zegar::duration odstep_;
  std::mutex mutex_;
  std::condition_variable kolej_;
  unsigned long long nastepny_numer_ = 0;
  unsigned long long obslugiwany_ = 0;
  Zegar::time_point koniec_poprzedniego_{};
  bool byl_poprzedni_ = false;
};

}  // namespace wira

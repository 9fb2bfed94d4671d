// The gate that paces the requests of one register object. At most one request
// is in flight, and each starts at least the gap after the previous one ended,
// whichever job sends it. Thread-safe; turns are taken in arrival order. No
// mutex is held while a request runs or while a turn waits for its gap.
// Shared with other processes through a lock file, the same holds for all of
// them: the file is locked around each request and records when it ended.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "register/api_get.h"

namespace wira {

class BramkaRejestru {
 public:
  using Zegar = std::chrono::steady_clock;
  // Steady clocks differ between processes: the file records the wall clock.
  using ZegarScienny = std::chrono::system_clock;

  explicit BramkaRejestru(std::chrono::duration<double> odstep);

  // From now on the gate is one with every other gate, of any process, given
  // the same `plik`: the file is created at the first request (a gate that
  // sends none leaves no file). When it cannot be locked, the gate paces this
  // object's requests only and says so once on stderr. Set before the first
  // request; it is read without a lock.
  void dziel_z_procesami(std::filesystem::path plik);

  // Waits for this caller's turn and for the gap after the previous request,
  // then runs `zapytanie` (one transport call) and gives back its outcome.
  // A job that already paused for the gap itself does not wait again.
  Wynik<nlohmann::json> przepusc(const std::function<Wynik<nlohmann::json>()>& zapytanie);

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
  std::filesystem::path plik_;
  bool zgloszony_blad_pliku_ = false;  // touched only by the holder of the turn
};

}  // namespace wira

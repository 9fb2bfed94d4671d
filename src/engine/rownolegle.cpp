// Index ranges spread on threads started for the one loop.
#include "engine/rownolegle.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace wira {

void rownolegle(std::size_t liczba_watkow, std::size_t n, std::size_t najmniejszy,
                const std::function<void(std::size_t od, std::size_t do_)>& krok) {
  // With n = 1000, najmniejszy = 300 and 8 threads this gives 3 parts: 0-333, 333-666 and
  // 666-1000. A `najmniejszy` of 0 counts as 1, and 0 threads leaves the loop to the caller.
  const std::size_t czesci =
      std::min(liczba_watkow, std::max<std::size_t>(1, n / std::max<std::size_t>(1, najmniejszy)));
  if (czesci <= 1) {
    if (n > 0) krok(0, n);
    return;
  }
  std::exception_ptr blad;
  std::mutex mutex_bledu;
  const auto wykonaj = [&](std::size_t od, std::size_t do_) {
    try {
      krok(od, do_);
    } catch (...) {
      std::lock_guard blokada(mutex_bledu);
      // Caught here because an exception leaving a thread's function ends the program; the other
      // ranges still run.
      if (!blad) blad = std::current_exception();
    }
  };
  std::vector<std::thread> watki;
  watki.reserve(czesci - 1);
  const auto granica = [&](std::size_t k) { return n * k / czesci; };
  try {
    for (std::size_t k = 1; k < czesci; ++k) watki.emplace_back(wykonaj, granica(k), granica(k + 1));
  } catch (...) {
    // No more threads to be had: the ranges not started run here.
    for (std::size_t k = watki.size() + 1; k < czesci; ++k) wykonaj(granica(k), granica(k + 1));
  }
  // The caller takes range 0, which is why the threads start at k = 1. wykonaj keeps the
  // exceptions of `krok`, so the joins below are reached.
  wykonaj(0, granica(1));
  for (std::thread& w : watki) w.join();
  // After the joins nothing else writes `blad`, so no lock is needed.
  if (blad) std::rethrow_exception(blad);
}

}  // namespace wira

// A loop over index ranges spread on the machine's cores: the run's per-transfer
// steps that touch only their own transfer. Thread-safe; each call has its own threads.
#pragma once

#include <cstddef>
#include <functional>

namespace wira {

// Calls `krok(od, do_)` on disjoint ranges that together cover [0, n), from up to
// `liczba_watkow` threads, and returns when all have ended. Ranges smaller than
// `najmniejszy` are not split off, so short loops stay on the calling thread. The
// first exception a range throws is rethrown here once every thread has ended.
void rownolegle(std::size_t liczba_watkow, std::size_t n, std::size_t najmniejszy,
                const std::function<void(std::size_t od, std::size_t do_)>& krok);

}  // namespace wira

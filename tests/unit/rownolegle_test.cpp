// Work split over threads: every index once, a failure passed on to the caller.
#include "engine/rownolegle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace wira {
namespace {

// Splits loops over 6 threads and over one, and records which indexes and threads the ranges
// reached.
TEST(Rownolegle, CoversEveryIndexOnceAndRethrowsAFailure) {
  // 100003 divides evenly neither by 6 nor by 100, so a lost remainder would leave zeros at the
  // end. The increments need no lock because the ranges must not overlap; a shared index would
  // count 2.
  std::vector<int> odwiedzone(100003, 0);
  rownolegle(6, odwiedzone.size(), 100, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) ++odwiedzone[i];
  });
  EXPECT_EQ(std::count(odwiedzone.begin(), odwiedzone.end(), 1), static_cast<long>(odwiedzone.size()));
  EXPECT_THROW(rownolegle(6, 100000, 100,
                          [](std::size_t od, std::size_t) {
                            // The first range does not throw, so the exception has to come from a
                            // later one and still reach the caller.
                            if (od > 0) throw std::runtime_error("zakres");
                          }),
               std::runtime_error);
}

TEST(Rownolegle, OneThreadOrAShortLoopStaysOnTheCallingThread) {
  // With a minimum of 100 per range, 199 items cannot fill two ranges, so even 8 threads are not
  // used. Zero threads counts as one.
  const struct { std::size_t watki, n; } przypadki[] = {{1, 100000}, {0, 100000}, {8, 199}, {8, 1}};
  for (const auto& p : przypadki) {
    std::vector<std::pair<std::size_t, std::size_t>> zakresy;
    std::vector<std::thread::id> watki;
    std::mutex mutex;
    rownolegle(p.watki, p.n, 100, [&](std::size_t od, std::size_t do_) {
      // Needed only if the loop is split after all; the test then fails on its comparison and not
      // on a data race.
      std::lock_guard blokada(mutex);
      zakresy.emplace_back(od, do_);
      watki.push_back(std::this_thread::get_id());
    });
    const std::vector<std::pair<std::size_t, std::size_t>> calosc = {{0, p.n}};
    EXPECT_EQ(zakresy, calosc) << p.watki << " threads, n=" << p.n;
    EXPECT_EQ(watki, std::vector<std::thread::id>{std::this_thread::get_id()}) << p.watki << " threads";
  }
}

}  // namespace
}  // namespace wira

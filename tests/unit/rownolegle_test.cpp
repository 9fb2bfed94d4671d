// Work split over threads: every index once, a failure passed on to the caller.
#include "engine/rownolegle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace wira {
namespace {

TEST(Rownolegle, CoversEveryIndexOnceAndRethrowsAFailure) {
  ustaw_liczbe_watkow(6);
  std::vector<int> odwiedzone(100003, 0);
  rownolegle(odwiedzone.size(), 100, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) ++odwiedzone[i];
  });
  EXPECT_EQ(std::count(odwiedzone.begin(), odwiedzone.end(), 1), static_cast<long>(odwiedzone.size()));
  EXPECT_THROW(rownolegle(100000, 100,
                          [](std::size_t od, std::size_t) {
                            if (od > 0) throw std::runtime_error("zakres");
                          }),
               std::runtime_error);
  ustaw_liczbe_watkow(0);
}

}  // namespace
}  // namespace wira

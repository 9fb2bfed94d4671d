// The order date: the four shapes of a real day, and what is no day.
#include "readers/data_zlecenia.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::readers {
namespace {

TEST(DataZlecenia, FourShapesOfARealDay) {
  const struct {
    std::string tekst, iso;
  } przypadki[] = {
      {"20261220", "2026-12-20"},
      {" 20261220 ", "2026-12-20"},
      {"2026-12-20", "2026-12-20"},
      {"20.12.2026", "2026-12-20"},
      {"20-12-2026", "2026-12-20"},
      {"20240229", "2024-02-29"},
      {"20260229", ""},
      {"20261320", ""},
      {"20261200", ""},
      {"2026/12/20", ""},
      {"20.12-2026", ""},
      {"2026-1-20", ""},
      {"202612201", ""},
      {"2026122", ""},
      {"2O261220", ""},
      {"", ""},
  };
  for (const auto& p : przypadki) EXPECT_EQ(data_iso(p.tekst), p.iso) << p.tekst;
}

}  // namespace
}  // namespace wira::readers

// Texts of static storage held by pointer: what a transfer's status may be made of.
#include "engine/staly_tekst.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/przelew.h"

namespace wira {
namespace {

// A status is held as a pointer, so it must never point into a string that
// dies before the record; texts compare by content, not by address.
TEST(StalyTekst, HoldsOnlyStaticTextsAndComparesByContent) {
  static_assert(!std::is_constructible_v<StalyTekst, std::string>);
  static_assert(!std::is_assignable_v<StalyTekst&, std::string>);
  const char kopia[] = "ZGODNY";
  Przelew p;
  p.status = kopia;
  EXPECT_TRUE(p.status == "ZGODNY");
  EXPECT_TRUE(std::string("ZGODNY") == p.status);
  EXPECT_FALSE(p.status == "ZGODNY ");
  EXPECT_EQ(p.zrodlo_statusu.widok(), "nazwa");
}

}  // namespace
}  // namespace wira

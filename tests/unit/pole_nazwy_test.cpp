// Field 9 of an Elixir-0 order walked segment by segment.
#include "readers/pole_nazwy.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wira::readers {
namespace {

std::vector<std::string_view> segmenty(std::string_view pole) {
  std::vector<std::string_view> wynik;
  std::size_t pozycja = 0;
  std::string_view segment;
  while (nastepny_segment(pole, pozycja, segment)) wynik.push_back(segment);
  return wynik;
}

// Blank segments are passed over wherever they stand; the rest come trimmed, in order.
TEST(NastepnySegment, NonBlankTrimmedSegmentsInOrder) {
  using V = std::vector<std::string_view>;
  const struct {
    std::string_view pole;
    V segmenty;
  } przypadki[] = {
      {"", {}},
      {"|", {}},
      {" | \u00A0 |", {}},
      {"ABC", {"ABC"}},
      {"ABC SP. Z O.O.|UL. KRÓTKA 2| |00-950 WARSZAWA",
       {"ABC SP. Z O.O.", "UL. KRÓTKA 2", "00-950 WARSZAWA"}},
      {"|SAMA NAZWA|", {"SAMA NAZWA"}},
      {"  A  ||\u3000B\u3000|", {"A", "B"}},
      {"A|B|", {"A", "B"}},
  };
  for (const auto& p : przypadki) EXPECT_EQ(segmenty(p.pole), p.segmenty) << p.pole;
}

// The position survives between calls, so a caller may take the first segments
// and leave the rest for later.
TEST(NastepnySegment, ResumesWhereItStopped) {
  const std::string_view pole = "A|B|C";
  std::size_t pozycja = 0;
  std::string_view segment;
  ASSERT_TRUE(nastepny_segment(pole, pozycja, segment));
  EXPECT_EQ(segment, "A");
  EXPECT_EQ(segment.data(), pole.data());  // a view into the field, no copy
  ASSERT_TRUE(nastepny_segment(pole, pozycja, segment));
  EXPECT_EQ(segment, "B");
  ASSERT_TRUE(nastepny_segment(pole, pozycja, segment));
  EXPECT_EQ(segment, "C");
  EXPECT_FALSE(nastepny_segment(pole, pozycja, segment));
  EXPECT_FALSE(nastepny_segment(pole, pozycja, segment));
}

}  // namespace
}  // namespace wira::readers

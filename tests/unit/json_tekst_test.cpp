// The exact JSON text form of every reply body.
#include "json_tekst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wira::shell {
namespace {

using nlohmann::ordered_json;

// ordered_json keeps keys in insertion order, so zeta must come out before alfa. The expected text
// has a space after each comma and colon, which nlohmann's own dump() leaves out by default.
TEST(ShellJsonTekst, SeparatorsOrderAndNesting) {
  ordered_json j;
  j["zeta"] = 1;
  j["alfa"] =
      ordered_json::array({1, "a", nullptr, true, false, ordered_json::object(), ordered_json::array()});
  // Each inner pair starts with a string, so nlohmann builds an object here, not an array of
  // arrays. 3000000000 does not fit in 32 bits, so a narrower integer on the way would show.
  j["obiekt"] = {{"b", -2}, {"a", 3000000000LL}};
  EXPECT_EQ(
      json_tekst(j),
      R"({"zeta": 1, "alfa": [1, "a", null, true, false, {}, []], "obiekt": {"b": -2, "a": 3000000000}})");
}

TEST(ShellJsonTekst, NonAsciiIsWrittenAsItIsAndControlsAreEscaped) {
  const std::pair<std::string, std::string> przypadki[] = {
      {"Porównuję nazwy odbiorców", "\"Porównuję nazwy odbiorców\""},
      {"€ 😀", "\"€ 😀\""},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("a\0b", 3), R"("a\u0000b")"},
  };
  for (const auto& [wejscie, oczekiwane] : przypadki)
    EXPECT_EQ(json_tekst(ordered_json(wejscie)), oczekiwane) << wejscie;
}

TEST(ShellJsonTekst, NumbersKeepTheirKindAndShortestForm) {
  // A whole double keeps ".0", so 1.0 stays distinct from the integer 1. Plain notation runs from
  // 0.0001 up to 1e15; 0.00001 and 1e16 already take an exponent of at least two digits. NaN and
  // infinity have no JSON number and become null.
  const std::pair<ordered_json, std::string> przypadki[] = {
      {0, "0"},
      {-7, "-7"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {1.0, "1.0"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {0.7, "0.7"},
      {1.0 / 3, "0.3333333333333333"},
      {100.0, "100.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1.5e300, "1.5e+300"},
      {-0.0, "-0.0"},
      {5e-324, "5e-324"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [wartosc, oczekiwane] : przypadki)
    EXPECT_EQ(json_tekst(wartosc), oczekiwane) << oczekiwane;
}

TEST(ShellJsonTekst, UnorderedJsonIsWrittenInKeyOrder) {
  // nlohmann::json stores its members sorted by key, so the insertion order b, a is already lost
  // before json_tekst sees the value.
  nlohmann::json j = {{"b", 1}, {"a", {1, 2}}};
  EXPECT_EQ(json_tekst(j), R"({"a": [1, 2], "b": 1})");
}

TEST(ShellJsonTekst, RoundTripsThroughTheParser) {
  // "lista" becomes an array because its first element is no string. 0.1 and 1234.56 compare equal
  // after parsing only if enough digits were written.
  ordered_json j = {
      {"lp", 1}, {"nazwa", "Zażółć \"gęślą\" jaźń\n"}, {"kwota", 1234.56}, {"lista", {0.1, -3}}};
  EXPECT_EQ(ordered_json::parse(json_tekst(j)), j);
}

}  // namespace
}  // namespace wira::shell

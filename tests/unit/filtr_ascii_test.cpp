// The branch-free ASCII pass of the cleaning rules: what it keeps, and that it
// hands text beyond ASCII back to the caller.
#include "text/filtr_ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::text {
namespace {

bool nie_spacja(unsigned char b) { return b != ' '; }

TEST(FiltrujAscii, KeepsWhatTheRuleKeepsAndReusesTheOutput) {
  const struct {
    std::string tekst, wynik;
  } przypadki[] = {
      {"", ""},
      {"   ", ""},
      {"PL 61 1090", "PL611090"},
      {std::string("a\0 b", 4), std::string("a\0b", 3)},
  };
  std::string wynik = "left over from an earlier cell";
  for (const auto& p : przypadki) {
    ASSERT_TRUE(filtruj_ascii(p.tekst, wynik, nie_spacja)) << testing::PrintToString(p.tekst);
    EXPECT_EQ(wynik, p.wynik) << testing::PrintToString(p.tekst);
  }
}

// Any byte from 0x80 up makes it fail, wherever it stands; the rule is asked
// about that byte with bit 7 cleared and never sees a value above 0x7F.
TEST(FiltrujAscii, FailsOnAnyByteBeyondAscii) {
  for (const std::string tekst : {"\xC2\xA0"
                                  "61",
                                  "61\xC2\xA0",
                                  "6\x80"
                                  "1",
                                  "\xFF"}) {
    std::string wynik;
    bool za_duzy = false;
    EXPECT_FALSE(filtruj_ascii(tekst, wynik, [&](unsigned char b) {
      za_duzy |= b > 0x7F;
      return true;
    })) << testing::PrintToString(tekst);
    EXPECT_FALSE(za_duzy) << testing::PrintToString(tekst);
  }
}

}  // namespace
}  // namespace wira::text

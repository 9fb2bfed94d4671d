// UTF-8: strict decoding, conversions, counting code points.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include "support/utf8_wzorzec.h"

namespace wira::text {
namespace {

// Checks the UTF-8 helpers against byte strings with known answers. Validation and decoding are
// tested on the same table, where the decoder is the reference one from the test support code, so
// the two must agree on what is well formed. The other tests cover counting, encoding back and
// detecting pure ASCII.
TEST(Utf8, StrictDecodingRejectsIllFormedSequences) {
  const struct {
    std::string bajty;
    bool poprawne;
  } przypadki[] = {
      {"", true},
      {"abc", true},
      {"\xC5\x81\xC3\xB3", true},  // Łó
      {"\xF0\x9F\x98\x80", true},  // U+1F600
      {"\xC0\xAF", false},         // overlong
      {"\xC1\xBF", false},
      {"\xE0\x80\xAF", false},      // overlong 3-byte
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\xC5", false},  // truncated
      {"\x80", false},  // stray continuation
      {"a\xE2\x82", false},
  };
  for (const auto& p : przypadki) {
    // PrintToString keeps ill-formed bytes readable in a failure message.
    EXPECT_EQ(test::z_utf8_wzorzec(p.bajty).has_value(), p.poprawne) << testing::PrintToString(p.bajty);
    EXPECT_EQ(poprawne_utf8(p.bajty), p.poprawne) << testing::PrintToString(p.bajty);
  }
}

TEST(Utf8, RoundTripCountsCodePoints) {
  const std::string tekst = "Zażółć \xF0\x9F\x98\x80";
  const auto znaki = test::z_utf8_wzorzec(tekst);
  ASSERT_TRUE(znaki);
  // Six letters, a space and one emoji make 8 code points, although the text takes 15 bytes.
  EXPECT_EQ(znaki->size(), 8u);
  EXPECT_EQ(liczba_znakow(tekst), 8u);
  // Counting accepts ill-formed input: here a and \xFF count one each.
  EXPECT_EQ(liczba_znakow("a\xFF\x80"), 2u);  // a stray continuation byte adds none
  EXPECT_EQ(do_utf8(*znaki), tekst);
}

TEST(Utf8, OnlyAsciiMeansNoByteAbove0x7F) {
  // The explicit length keeps the bytes after the embedded NUL, which a plain literal would lose.
  // 0x7F is the highest byte that passes and 0x80 the lowest that fails.
  const struct {
    std::string tekst;
    bool ascii;
  } przypadki[] = {
      {"", true},
      {std::string("PL 61\x7F\0x", 9), true},
      {"61109010140000071219812874\xC2\xA0", false},  // a trailing no-break space
      {"\x80", false},
      {"\xFF", false},
  };
  for (const auto& p : przypadki) EXPECT_EQ(tylko_ascii(p.tekst), p.ascii) << testing::PrintToString(p.tekst);
}

}  // namespace
}  // namespace wira::text

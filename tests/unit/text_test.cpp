// Text rules: UTF-8, the whitespace set, digits, word characters, casing.
#include <gtest/gtest.h>

#include "text/utf8.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira::text {
namespace {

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
    EXPECT_EQ(z_utf8_scisle(p.bajty).has_value(), p.poprawne) << testing::PrintToString(p.bajty);
    EXPECT_EQ(poprawne_utf8(p.bajty), p.poprawne) << testing::PrintToString(p.bajty);
  }
}

TEST(Utf8, RoundTripCountsCodePoints) {
  const std::string tekst = "Zażółć \xF0\x9F\x98\x80";
  const auto znaki = z_utf8_scisle(tekst);
  ASSERT_TRUE(znaki);
  EXPECT_EQ(znaki->size(), 8u);
  EXPECT_EQ(do_utf8(*znaki), tekst);
}

TEST(Whitespace, ExactlyTheTwentyNineCodePoints) {
  std::u32string czlonkowie = U"\t\n\v\f\r\x1C\x1D\x1E\x1F \x85\xA0\u1680\u2028\u2029\u202F\u205F\u3000";
  for (char32_t z = 0x2000; z <= 0x200A; ++z) czlonkowie.push_back(z);
  ASSERT_EQ(czlonkowie.size(), 29u);
  int ile = 0;
  for (char32_t z = 0; z < 0x110000; ++z) {
    const bool oczekiwane = czlonkowie.find(z) != std::u32string::npos;
    EXPECT_EQ(bialy(z), oczekiwane) << std::hex << static_cast<uint32_t>(z);
    ile += bialy(z);
  }
  EXPECT_EQ(ile, 29);
  for (char32_t nie : {U'\u200B', U'\u180E', U'\uFEFF', U'\x08', U'\x0E'}) EXPECT_FALSE(bialy(nie));
}

TEST(Whitespace, TrimAndBlank) {
  EXPECT_EQ(przytnij(std::u32string(U"\u3000\x1C a b\u00A0\x85")), U"a b");
  EXPECT_EQ(przytnij(std::u32string(U"\u200Bx\u200B")), U"\u200Bx\u200B");
  EXPECT_TRUE(pusty(U""));
  EXPECT_TRUE(pusty(U" \t\u2028"));
  EXPECT_FALSE(pusty(U"\uFEFF"));
  EXPECT_EQ(przytnij_utf8("  Łódź\xC2\xA0"), "Łódź");
}

TEST(Digits, DecimalDigitsOfEveryScriptByValue) {
  const struct {
    char32_t znak;
    int wartosc;
  } przypadki[] = {
      {U'0', 0},
      {U'9', 9},
      {U'\uFF15', 5} /* fullwidth 5 */,
      {U'\u0667', 7} /* Arabic-Indic 7 */,
      {U'\u096A', 4} /* Devanagari 4 */,
      {U'\u00B2', -1} /* superscript 2 */,
      {U'\u2460', -1} /* circled 1 */,
      {U'\u00BD', -1} /* one half */,
      {U'a', -1},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(wartosc_cyfry(p.znak), p.wartosc) << std::hex << static_cast<uint32_t>(p.znak);
    EXPECT_EQ(cyfra_dziesietna(p.znak), p.wartosc >= 0);
  }
}

TEST(WordCharacters, LettersNumbersAndUnderscore) {
  for (char32_t tak :
       {U'a', U'Z', U'_', U'5', U'\u0105', U'\u03BC', U'\u00B2', U'\u00BD', U'\u2160', U'\u4E2D'})
    EXPECT_TRUE(znak_slowa(tak)) << std::hex << static_cast<uint32_t>(tak);
  for (char32_t nie : {U' ', U'.', U'-', U'/', U'\u0328' /* combining ogonek */, U'\u2013'})
    EXPECT_FALSE(znak_slowa(nie)) << std::hex << static_cast<uint32_t>(nie);
}

TEST(Casing, FullMappingCanLengthenText) {
  const struct {
    std::string wejscie, wielkie;
  } przypadki[] = {
      {"straße", "STRASSE"}, {"\uFB01rma", "FIRMA"},   {"\u0149", "\u02BCN"}, {"zażółć", "ZAŻÓŁĆ"},
      {"µ", "\u039C"},       {"istanbul", "ISTANBUL"},  // no Turkish dotted I: locale independent
  };
  for (const auto& p : przypadki) EXPECT_EQ(wielkie_utf8(p.wejscie), p.wielkie) << p.wejscie;
  EXPECT_EQ(male_utf8("NAZWA Odbiorcy ŁĄKA"), "nazwa odbiorcy łąka");
  EXPECT_EQ(wielkie(U"stra\u00DFe").size(), 7u);
}

// Capital sigma lower-cases to the final form after a cased letter with no cased
// letter following; marks and apostrophes between are passed over.
TEST(Casing, LowerCasingKnowsFinalSigmaAndDottedI) {
  const struct {
    std::string wejscie, male;
  } przypadki[] = {
      {"ΟΔΟΣ", "οδος"},
      {"ΟΔΟΣ ΣΟΦΙΑ", "οδος σοφια"},
      {"Σ", "σ"},                      // nothing cased before it
      {"ΑΣ.", "ας."},                  // punctuation after is not cased
      {"ΑΣ\u0301", "ας\u0301"},        // a combining mark after is passed over
      {"Α\u0301Σ", "α\u0301ς"},        // and before
      {"ΑΣ'Α", "ασ'α"},                // an apostrophe is case-ignorable: a letter follows
      {"1Σ", "1σ"},                    // a digit is not cased
      {"İSTANBUL", "i\u0307stanbul"},  // no Turkish rule: i with a combining dot
      {"STRASSE ẞ", "strasse ß"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(male_utf8(p.wejscie), p.male) << p.wejscie;
  EXPECT_EQ(wielkie_utf8("\u0390"), "\u0399\u0308\u0301");  // one letter becomes three
}

}  // namespace
}  // namespace wira::text

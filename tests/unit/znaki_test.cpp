// Character classes of the text rules: the whitespace set, trimming, digits, word characters.
#include "text/znaki.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::text {
namespace {

TEST(Whitespace, ExactlyTheTwentyNineCodePoints) {
  // Lists 18 members, among them the plain space between \x1F and \x85. The loop adds the 11 from
  // U+2000 to U+200A, which makes 29.
  std::u32string czlonkowie = U"\t\n\v\f\r\x1C\x1D\x1E\x1F \x85\xA0\u1680\u2028\u2029\u202F\u205F\u3000";
  for (char32_t z = 0x2000; z <= 0x200A; ++z) czlonkowie.push_back(z);
  ASSERT_EQ(czlonkowie.size(), 29u);
  int ile = 0;
  // Walks the whole code space, so one character too many fails just as one too few does.
  for (char32_t z = 0; z < 0x110000; ++z) {
    const bool oczekiwane = czlonkowie.find(z) != std::u32string::npos;
    EXPECT_EQ(bialy(z), oczekiwane) << std::hex << static_cast<uint32_t>(z);
    ile += bialy(z);
  }
  EXPECT_EQ(ile, 29);
  // Includes the direct neighbours of the set's ranges: U+200B follows U+200A, U+0008 precedes the
  // tab, and U+000E follows the carriage return.
  for (char32_t nie : {U'\u200B', U'\u180E', U'\uFEFF', U'\x08', U'\x0E'}) EXPECT_FALSE(bialy(nie));
}

TEST(Whitespace, TrimAndBlank) {
  // Only the ends are cut; the space between a and b stays.
  EXPECT_EQ(przytnij(std::u32string(U"\u3000\x1C a b\u00A0\x85")), U"a b");
  EXPECT_EQ(przytnij(std::u32string(U"\u200Bx\u200B")), U"\u200Bx\u200B");
  EXPECT_EQ(przytnij_utf8("  Łódź\xC2\xA0"), "Łódź");
}

// UTF-8 read in place: multi-byte whitespace at either end, and bytes that only
// look like the tail of one, which must stay.
TEST(Whitespace, TrimAndBlankOnUtf8) {
  const struct {
    std::string tekst, przyciety;
  } przypadki[] = {
      {"", ""},
      {" \t\u2028\u3000", ""},
      {"\u00A0a b\u0085", "a b"},
      {"\u2000\u202Fx\u205F\u1680", "x"},
      {"\u200Bx\uFEFF", "\u200Bx\uFEFF"},  // not whitespace
      {"a\xA0", "a\xA0"},                  // a lone continuation byte, not U+00A0
      {"a\x80\x80\x80\x80\xA0", "a\x80\x80\x80\x80\xA0"},
      {"ą\u3000", "ą"},
  };
  // The last case guards against testing single bytes: "ą" is C4 85 in UTF-8, and its final byte
  // must not be taken for U+0085.
  for (const auto& p : przypadki) {
    const std::string_view wynik = przytnij_widok(p.tekst);
    EXPECT_EQ(wynik, p.przyciety) << testing::PrintToString(p.tekst);
    // A text is blank exactly when trimming leaves nothing, so both functions must agree in every
    // case.
    EXPECT_EQ(pusty(p.tekst), p.przyciety.empty()) << testing::PrintToString(p.tekst);
    const std::string_view caly(p.tekst);
    // The result must point into the input's own bytes. An empty result is exempt, since its
    // pointer carries no meaning.
    EXPECT_TRUE(wynik.empty() || (wynik.data() >= caly.data() && wynik.end() <= caly.end())) << "not a view";
  }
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
  // A value of -1 means "not a decimal digit". Superscript 2, circled 1 and one half are numeric
  // characters but no decimal digits, so cyfra_dziesietna must refuse them too.
  for (const auto& p : przypadki) {
    EXPECT_EQ(wartosc_cyfry(p.znak), p.wartosc) << std::hex << static_cast<uint32_t>(p.znak);
    EXPECT_EQ(cyfra_dziesietna(p.znak), p.wartosc >= 0);
  }
}

TEST(WordCharacters, LettersNumbersAndUnderscore) {
  // Wider than the digit rule: superscript 2, one half and the Roman numeral count as word
  // characters although they have no decimal value. A precomposed ą belongs, a lone combining
  // ogonek does not.
  for (char32_t tak :
       {U'a', U'Z', U'_', U'5', U'\u0105', U'\u03BC', U'\u00B2', U'\u00BD', U'\u2160', U'\u4E2D'})
    EXPECT_TRUE(znak_slowa(tak)) << std::hex << static_cast<uint32_t>(tak);
  for (char32_t nie : {U' ', U'.', U'-', U'/', U'\u0328' /* combining ogonek */, U'\u2013'})
    EXPECT_FALSE(znak_slowa(nie)) << std::hex << static_cast<uint32_t>(nie);
}

}  // namespace
}  // namespace wira::text

// Account numbers: cleaning and the MOD 97-10 check of nrb_poprawny.
#include "rules/nrb.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace wira {
namespace {

constexpr const char* PRZYKLAD = "38101010100000001234567890";

// The same digits in another script: each ASCII digit d becomes zero + d.
std::string w_cyfrach(std::string_view ascii, char32_t zero) {
  std::string wynik;
  for (char c : ascii) text::dopisz_utf8(wynik, zero + static_cast<char32_t>(c - '0'));
  return wynik;
}

TEST(NrbCzysty, RemovesWhitespaceAndHyphenMinusOnly) {
  const struct {
    std::string wejscie, oczekiwane;
  } przypadki[] = {
      {"", ""},
      {"38 1010 1010 0000 0012 3456 7890", PRZYKLAD},
      {"38-1010-1010-0000-0012-3456-7890", PRZYKLAD},
      {"\t38\n1010\r\n1010\v0000\f0012\u00A03456\u202F7890 ", PRZYKLAD},
      {"38\u3000 1010\u2028 \u200A-1010000000123456\x1C"
       "7890",
       PRZYKLAD},
      {"38\u20131010", "38\u20131010"},  // en dash stays
      {"38\u2010\u2015\u22121010", "38\u2010\u2015\u22121010"},
      {"38.1010/1010", "38.1010/1010"},
      {"PL 38 1010", "PL381010"},  // no prefix removal, no case change
      {"pl38", "pl38"},
      {"38\u200B1010\uFEFF", "38\u200B1010\uFEFF"},  // not whitespace
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(nrb_czysty(p.wejscie), p.oczekiwane) << testing::PrintToString(p.wejscie);
    EXPECT_EQ(nrb_czysty(nrb_czysty(p.wejscie)), nrb_czysty(p.wejscie)) << "idempotent: " << p.wejscie;
  }
}

// ASCII input takes its own pass; a letter beyond ASCII at the end sends the same
// bytes down the code-point path, which must agree byte for byte.
TEST(NrbCzysty, AsciiPassAgreesWithTheCodePointPath) {
  std::string bufor = "a longer result left over from the previous cell";
  for (int b = 0; b < 128; ++b) {
    const std::string wejscie = "3-8 " + std::string(1, static_cast<char>(b)) + "\t10";
    nrb_czysty(wejscie, bufor);
    EXPECT_EQ(bufor + "ą", nrb_czysty(wejscie + "ą")) << "byte " << b;
  }
  nrb_czysty(" - \x1F", bufor);
  EXPECT_EQ(bufor, "");
}

TEST(NrbPoprawny, TheWorkedExampleAndItsOneDigitChange) {
  EXPECT_TRUE(nrb_poprawny(PRZYKLAD));
  EXPECT_TRUE(nrb_poprawny("38 1010 1010 0000 0012 3456 7890"));
  EXPECT_FALSE(nrb_poprawny("38101010100000001234567891"));
  EXPECT_FALSE(nrb_poprawny("38 1010 1010 0000 0012 3456 7891"));
}

TEST(NrbPoprawny, EveryCheckDigitPairButOneFails) {
  // The check digits are determined by the rest, so exactly one pair passes.
  int poprawnych = 0;
  for (int k = 0; k < 100; ++k) {
    std::string nrb = PRZYKLAD;
    nrb[0] = static_cast<char>('0' + k / 10);
    nrb[1] = static_cast<char>('0' + k % 10);
    poprawnych += nrb_poprawny(nrb);
  }
  EXPECT_EQ(poprawnych, 1);
}

TEST(NrbPoprawny, SeparatorsAndMalformedNumbers) {
  const struct {
    std::string wejscie;
    bool poprawny;
  } przypadki[] = {
      {"38-1010-1010-0000-0012-3456-7890", true},
      {"38\t1010\n1010\u00A00000\u202F0012 3456-7890", true},
      {" 38101010100000001234567890 ", true},
      {"38\u20131010101000000012345678\u201390", false},  // en dash kept
      {"38.1010.1010.0000.0012.3456.7890", false},
      {"38/1010/1010/0000/0012/3456/7890", false},
      {"PL38101010100000001234567890", false},
      {"PL 38 1010 1010 0000 0012 3456 7890", false},
      {"3810101010000000123456789", false},    // 25 digits
      {"381010101000000012345678900", false},  // 27 digits
      {"", false},
      {" \t-", false},
      {"00000000000000000000000000", false},  // remainder 94
      {"38101010100000001234567890\u200B", false},
      {"3810101010000000123456789O", false},  // letter O
      {"38101010100000001234567890\u00B2", false},
      {"3810101010000000123456789\u00B2", false},  // superscript two is no digit
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(nrb_poprawny(p.wejscie), p.poprawny) << testing::PrintToString(p.wejscie);
}

TEST(NrbPoprawny, DigitsOfOtherScriptsCountByValue) {
  const std::string pelnej_szerokosci = w_cyfrach(PRZYKLAD, U'\uFF10');
  EXPECT_TRUE(nrb_poprawny(pelnej_szerokosci));
  EXPECT_EQ(nrb_czysty(pelnej_szerokosci), pelnej_szerokosci);  // the characters are kept as written
  EXPECT_TRUE(nrb_poprawny(w_cyfrach(PRZYKLAD, U'\u0660')));    // Arabic-Indic
  EXPECT_TRUE(nrb_poprawny(w_cyfrach("3810101010", U'\u0966') + "00000012345678\uFF19\uFF10"));
  EXPECT_FALSE(nrb_poprawny(w_cyfrach("38101010100000001234567891", U'\uFF10')));
}

}  // namespace
}  // namespace wira

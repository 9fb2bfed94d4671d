// The generated Unicode tables against ICU, the data they were made from: every
// code point's classes and mappings, the final-sigma contexts, random strings.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira::text {
namespace {

using Mapowanie = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// The loops below stop at about this many failures, so a broken table does not print a message for
// each of over a million code points.
constexpr int NAJWIECEJ_BLEDOW = 20;

bool surogat(char32_t z) { return z >= 0xD800 && z <= 0xDFFF; }

// ICU's whole-string mapping in the root locale, on code points.
std::u32string icu(const std::u32string& t, Mapowanie funkcja) {
  std::u16string zrodlo;
  for (char32_t z : t) {
    UChar jednostki[2];
    int32_t n = 0;
    // Writes one or two units and advances `n`: U+1F600 becomes D83D DE00 with `n` at 2. The macro
    // checks nothing, so input must not exceed U+10FFFF.
    U16_APPEND_UNSAFE(jednostki, n, static_cast<UChar32>(z));
    zrodlo.append(reinterpret_cast<char16_t*>(jednostki), static_cast<std::size_t>(n));
  }
  // Case mapping can lengthen text: U+0390 is one unit and its uppercase is three. The extra 4
  // keeps the buffer non-empty for an empty string.
  std::u16string cel(zrodlo.size() * 3 + 4, u'\0');
  UErrorCode blad = U_ZERO_ERROR;
  // The empty locale name selects ICU's root locale; a null pointer would take the machine's
  // default, and Turkish, for one, maps i differently.
  const int32_t dlugosc =
      funkcja(reinterpret_cast<UChar*>(cel.data()), static_cast<int32_t>(cel.size()),
              reinterpret_cast<const UChar*>(zrodlo.data()), static_cast<int32_t>(zrodlo.size()), "", &blad);
  EXPECT_TRUE(U_SUCCESS(blad)) << u_errorName(blad);
  std::u32string wynik;
  // U16_NEXT advances `i` itself, by two for a surrogate pair. A lone surrogate comes back
  // unchanged, which lets the test of every code point include surrogates.
  for (int32_t i = 0; i < dlugosc;) {
    UChar32 z;
    U16_NEXT(cel.data(), i, dlugosc, z);
    wynik.push_back(static_cast<char32_t>(z));
  }
  return wynik;
}

// The width applies to one insertion only, so it is set again for each character; A prints as
// U+0041, and longer values keep all their digits.
std::string hex(const std::u32string& t) {
  std::ostringstream o;
  for (char32_t z : t)
    o << std::hex << std::uppercase << "U+" << std::setw(4) << std::setfill('0')
      << static_cast<std::uint32_t>(z) << ' ';
  return o.str();
}

// Letters and all three number categories count as word characters, as does the underscore;
// combining marks do not.
bool slowo_icu(char32_t z) {
  const int8_t kategoria = u_charType(static_cast<UChar32>(z));
  return z == '_' || kategoria == U_UPPERCASE_LETTER || kategoria == U_LOWERCASE_LETTER ||
         kategoria == U_TITLECASE_LETTER || kategoria == U_MODIFIER_LETTER || kategoria == U_OTHER_LETTER ||
         kategoria == U_DECIMAL_DIGIT_NUMBER || kategoria == U_LETTER_NUMBER || kategoria == U_OTHER_NUMBER;
}

TEST(UnicodeTables, EveryCodePointHasIcuClassesDigitValueAndMappings) {
  int bledy = 0;
  for (char32_t z = 0; z < 0x110000 && bledy < NAJWIECEJ_BLEDOW; ++z) {
    const UChar32 c = static_cast<UChar32>(z);
    const bool nd = u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
    const std::u32string sam(1, z);
    // One flag covers all five comparisons, so a code point adds at most one failure however many
    // of them differ.
    const bool zgodne = znak_slowa(z) == slowo_icu(z) && cyfra_dziesietna(z) == nd &&
                        wartosc_cyfry(z) == (nd ? u_charDigitValue(c) : -1) &&
                        wielkie(sam) == icu(sam, u_strToUpper) && male(sam) == icu(sam, u_strToLower);
    if (!zgodne) {
      ADD_FAILURE() << hex(sam) << "word " << znak_slowa(z) << " digit " << wartosc_cyfry(z) << " upper "
                    << hex(wielkie(sam)) << "lower " << hex(male(sam));
      ++bledy;
    }
  }
}

// Capital sigma is final when a cased letter precedes it and none follows, with
// case-ignorable characters passed over: each code point in each position.
TEST(UnicodeTables, FinalSigmaAroundEveryCodePoint) {
  int bledy = 0;
  for (char32_t z = 0; z < 0x110000 && bledy < NAJWIECEJ_BLEDOW; ++z) {
    if (surogat(z)) continue;
    // The code point stands before sigma, between A and sigma, after sigma, and between sigma and
    // a. With U+0301, which casing passes over, the third string ends in final ς plus the mark,
    // while in the fourth the letter a beyond the mark keeps σ.
    for (const std::u32string& t : {std::u32string{z, U'Σ'}, std::u32string{U'A', z, U'Σ'},
                                    std::u32string{U'A', U'Σ', z}, std::u32string{U'A', U'Σ', z, U'a'}}) {
      if (male(t) != icu(t, u_strToLower)) {
        ADD_FAILURE() << hex(t) << "→ " << hex(male(t)) << "ICU " << hex(icu(t, u_strToLower));
        // Counts strings, not code points, and the limit is tested only between code points, so
        // the total can reach 23.
        ++bledy;
      }
    }
  }
}

// Strings mixing the characters with special or contextual mappings, marks that
// casing passes over, and random code points of every plane.
std::u32string losowy_tekst(std::mt19937& los) {
  static const std::u32string CIEKAWE =
      U"ΣσςΑάΐΰΆΌΏ\u0345\u0301\u0307\u0308\u0328\u00AD\u200D'.:·ß\u1E9EﬁﬂﬃﬆŉǰİıiIẞﬓ\u0587ǅǈǋ"
      U"ĄąŁłŻżŚś \t0١９_AZaz\U00010400\U00010428\U0001E900\U0001E922\U0001F600";
  std::uniform_int_distribution<std::size_t> dlugosc(0, 12), ktory(0, CIEKAWE.size() - 1);
  std::uniform_int_distribution<std::uint32_t> dowolny(0, 0x10FFFF);
  std::u32string t;
  // The length is drawn once, and the loop runs on the size reached, so a rejected surrogate is
  // drawn again instead of shortening the text.
  for (std::size_t n = dlugosc(los); t.size() < n;) {
    // About one draw in four takes any code point; the rest come from the list, so contextual
    // mappings meet often within twelve characters.
    char32_t z = los() % 4 == 0 ? static_cast<char32_t>(dowolny(los)) : CIEKAWE[ktory(los)];
    if (!surogat(z)) t.push_back(z);
  }
  return t;
}

TEST(UnicodeTables, RandomStringsCaseAsIcuDoes) {
  // A fixed seed repeats the same strings on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 los(20240501);
  int bledy = 0;
  for (int k = 0; k < 5000 && bledy < NAJWIECEJ_BLEDOW; ++k) {
    const std::u32string t = losowy_tekst(los);
    if (wielkie(t) != icu(t, u_strToUpper) || male(t) != icu(t, u_strToLower)) {
      ADD_FAILURE() << hex(t) << "upper " << hex(wielkie(t)) << "lower " << hex(male(t));
      ++bledy;
    }
  }
}

}  // namespace
}  // namespace wira::text

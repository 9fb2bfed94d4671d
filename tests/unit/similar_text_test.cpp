// similar_text: the tie-break, the worked counts, and the fast search against
// the literal procedure on random inputs where ties are common.
#include "engine/similar_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/similar_text_wzorzec.h"
#include "text/utf8.h"

namespace wira {
namespace {

using test::similar_text_wzorzec;

struct Przypadek {
  std::u32string a, b;
  std::size_t wynik;
};

std::string pokaz(const std::u32string& a, const std::u32string& b) {
  return "\"" + text::do_utf8(a) + "\" against \"" + text::do_utf8(b) + "\"";
}

TEST(SimilarText, KnownCountsAndTheOrderOfArguments) {
  const Przypadek przypadki[] = {
      {U"", U"", 0},
      {U"ABC", U"", 0},
      {U"", U"ABC", 0},
      {U"ABC", U"XYZ", 0},
      {U"ABA", U"BCA", 1},  // AB... earliest in a is A at 0, which leaves nothing after
      {U"BCA", U"ABA", 2},
      {U"DEBOWY LISC", U"DEBOWY LISC", 11},
      {U"DEBOWY LISC", U"STOLARNIA DEBOWY LISC BOREK", 11},
      {U"BOREK", U"STOLARNIA BOREK", 5},
      {U"DEBOWY LISC", U"LISC DEBOWY", 6},
      {U"ABCDGHJK", U"ABCDGXYZ", 5},
      {U"DEBOWYL", U"XDEBOWYLX", 7},
      {U"STRASSE", U"STRASE", 6},
      {U"A\u0328", U"A", 1},                // a combining mark is a character of its own
      {U"\U0001F600X", U"X\U0001F600", 1},  // code points beyond the BMP count once
      {U"AAAA", U"AA", 2},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(similar_text(p.a, p.b), p.wynik) << pokaz(p.a, p.b);
    EXPECT_EQ(similar_text_dp(p.a, p.b), p.wynik) << pokaz(p.a, p.b);
    EXPECT_EQ(similar_text_wzorzec(p.a, p.b), p.wynik) << pokaz(p.a, p.b);
  }
}

std::u32string losowy(std::mt19937& los, std::u32string_view alfabet, std::size_t max_dlugosc) {
  std::uniform_int_distribution<std::size_t> dlugosc(0, max_dlugosc);
  std::uniform_int_distribution<std::size_t> znak(0, alfabet.size() - 1);
  std::u32string t(dlugosc(los), U' ');
  for (auto& z : t) z = alfabet[znak(los)];
  return t;
}

// Small alphabets make equally long common substrings common, so a wrong
// tie-break shows up. Lengths from empty to a few dozen, some much longer.
TEST(SimilarTextDifferential, FastEqualsLiteralOnRandomStrings) {
  std::mt19937 los(20240611);
  const std::u32string_view alfabety[] = {U"AB",          U"ABC",         U"AB C",
                                          U"ABCDE\u0104", U"A\U0001F600", U"ABCDEFGHIJKLMNOP"};
  for (std::u32string_view alfabet : alfabety) {
    for (int n = 0; n < 1500; ++n) {
      const std::size_t max_dlugosc = n % 10 == 0 ? 150 : 60;
      const std::u32string a = losowy(los, alfabet, max_dlugosc);
      const std::u32string b = losowy(los, alfabet, max_dlugosc);
      ASSERT_EQ(similar_text(a, b), similar_text_wzorzec(a, b)) << pokaz(a, b);
      ASSERT_EQ(similar_text(b, a), similar_text_wzorzec(b, a)) << pokaz(b, a);
      ASSERT_EQ(similar_text_dp(a, b), similar_text_wzorzec(a, b)) << pokaz(a, b);
      ASSERT_EQ(similar_text_dp(b, a), similar_text_wzorzec(b, a)) << pokaz(b, a);
    }
  }
}

TEST(SimilarTextDifferential, PeriodicTextsWithLongRuns) {
  const Przypadek przypadki[] = {
      {std::u32string(200, U'A'), std::u32string(130, U'A'), 130},
      {std::u32string(64, U'A') + U"B" + std::u32string(64, U'A'), std::u32string(129, U'A'), 128},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(similar_text(p.a, p.b), p.wynik) << pokaz(p.a, p.b);
    EXPECT_EQ(similar_text(p.b, p.a), similar_text_wzorzec(p.b, p.a)) << pokaz(p.b, p.a);
  }
  std::u32string okres_a, okres_b;
  for (int i = 0; i < 40; ++i) okres_a += U"ABAAB";
  for (int i = 0; i < 45; ++i) okres_b += U"AAB";
  EXPECT_EQ(similar_text(okres_a, okres_b), similar_text_wzorzec(okres_a, okres_b));
  EXPECT_EQ(similar_text(okres_b, okres_a), similar_text_wzorzec(okres_b, okres_a));
}

// Names as registers spell them: words, a few letters changed, the halves
// swapped. Long runs get cut by the ranges around them, and chance agreements
// of two or three letters decide the rest.
std::u32string nazwa(std::mt19937& los, std::size_t dlugosc) {
  static const std::u32string_view SLOWA[] = {
      U"DEBOWY", U"LISC", U"STOLARNIA", U"BOREK",  U"KOWALSKI", U"NOWAK", U"HANDEL",    U"USLUGI",
      U"ZAKLAD", U"ŁÓDŹ", U"TRANSPORT", U"SERWIS", U"JAN",      U"MARIA", U"\U0001F600"};
  std::u32string t;
  while (t.size() < dlugosc) {
    if (!t.empty()) t += U' ';
    t += SLOWA[los() % std::size(SLOWA)];
  }
  return t;
}

std::u32string odmiana(std::mt19937& los, std::u32string t) {
  for (std::size_t k = 0; k < t.size() / 12 + 1; ++k)
    t[los() % t.size()] = U'A' + static_cast<char32_t>(los() % 26);
  const std::size_t polowa = t.find(U' ', t.size() / 2);
  if (polowa != std::u32string::npos) t = t.substr(polowa + 1) + U" " + t.substr(0, polowa);
  return t;
}

TEST(SimilarTextDifferential, NearDuplicateNames) {
  std::mt19937 los(7);
  for (int n = 0; n < 300; ++n) {
    const std::u32string a = nazwa(los, 10 + los() % 300);
    const std::u32string b = odmiana(los, a);
    ASSERT_EQ(similar_text(a, b), similar_text_wzorzec(a, b)) << pokaz(a, b);
    ASSERT_EQ(similar_text(b, a), similar_text_wzorzec(b, a)) << pokaz(b, a);
  }
}

// Characters at both ends of the 32-bit range, as pairs and on their own.
TEST(SimilarTextDifferential, ExtremeCharacterValues) {
  std::mt19937 los(99);
  const std::u32string alfabet{char32_t{0}, char32_t{0xFFFFFFFF}, U'A', char32_t{0x10FFFF}};
  for (int n = 0; n < 500; ++n) {
    const std::u32string a = losowy(los, alfabet, 80), b = losowy(los, alfabet, 80);
    ASSERT_EQ(similar_text(a, b), similar_text_wzorzec(a, b)) << n;
    ASSERT_EQ(similar_text(b, a), similar_text_wzorzec(b, a)) << n;
  }
}

// A long pair, then a text long enough that the kept buffers are let go, then
// short ones again: each count must still be the literal one.
TEST(SimilarTextDifferential, LongTextsAndShortOnesAfter) {
  std::mt19937 los(3);
  const std::u32string a = nazwa(los, 3000), b = odmiana(los, a);
  EXPECT_EQ(similar_text(a, b), similar_text_wzorzec(a, b));
  const std::u32string dlugi = nazwa(los, 70000), krotki = U"KOWALSKI NOWAK";
  EXPECT_EQ(similar_text(dlugi, krotki), similar_text_wzorzec(dlugi, krotki));
  EXPECT_EQ(similar_text(krotki, dlugi), similar_text_wzorzec(krotki, dlugi));
  const std::u32string c = nazwa(los, 80), d = odmiana(los, c);
  EXPECT_EQ(similar_text(c, d), similar_text_wzorzec(c, d)) << pokaz(c, d);
}

// Two random texts over two letters agree almost everywhere: too many runs to
// keep, so the count comes the slow way, and must still be the literal one.
TEST(SimilarTextDifferential, TextsThatAgreeAlmostEverywhere) {
  std::mt19937 los(5);
  std::u32string a(700, U'A'), b(700, U'A');
  for (auto& z : a) z = los() % 2 ? U'A' : U'B';
  for (auto& z : b) z = los() % 2 ? U'A' : U'B';
  EXPECT_EQ(similar_text(a, b), similar_text_wzorzec(a, b));
  EXPECT_EQ(similar_text(b, a), similar_text_wzorzec(b, a));
}

// Each thread keeps its own buffers; counts must not depend on what other
// threads compare at the same time.
TEST(SimilarTextConcurrent, ThreadsCountIndependently) {
  std::mt19937 los(11);
  std::vector<std::pair<std::u32string, std::u32string>> pary;
  std::vector<std::size_t> oczekiwane;
  for (int n = 0; n < 40; ++n) {
    std::u32string a = nazwa(los, 20 + los() % 200), b = odmiana(los, a);
    oczekiwane.push_back(similar_text_wzorzec(a, b));
    pary.emplace_back(std::move(a), std::move(b));
  }
  std::vector<std::size_t> bledy(4, 0);
  std::vector<std::thread> watki;
  for (std::size_t w = 0; w < bledy.size(); ++w) {
    watki.emplace_back([&, w] {
      for (int runda = 0; runda < 20; ++runda)
        for (std::size_t k = 0; k < pary.size(); ++k)
          if (similar_text(pary[(k + w) % pary.size()].first, pary[(k + w) % pary.size()].second) !=
              oczekiwane[(k + w) % pary.size()])
            ++bledy[w];
    });
  }
  for (auto& w : watki) w.join();
  for (std::size_t w = 0; w < bledy.size(); ++w) EXPECT_EQ(bledy[w], 0u) << "thread " << w;
}

// With many distinct characters the pairs are numbered through a sorted list
// instead of a table.
TEST(SimilarTextDifferential, ManyDistinctCharacters) {
  std::u32string b;
  for (char32_t z = 0x4E00; z < 0x4E00 + 20000; ++z) b.push_back(z);
  const std::u32string a = U"X\u4E05\u4E06\u4E07Y\u4E01\u4E02Z\u9800";
  EXPECT_EQ(similar_text(a, b), similar_text_wzorzec(a, b));
  EXPECT_EQ(similar_text(a, b), 4u);
  EXPECT_EQ(similar_text(b, a), similar_text_wzorzec(b, a));
}

}  // namespace
}  // namespace wira

// Name normalisation and the similarity score: the worked examples, the
// legal-form passes, casing, combining marks and the containment bonus.
#include "engine/nazwy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/utf8.h"

namespace wira {
namespace {

struct Normalizacja {
  std::string wejscie, wynik;
};

void sprawdz(const Normalizacja& p) {
  EXPECT_EQ(normalizuj(std::string_view(p.wejscie)), p.wynik) << "input: " << p.wejscie;
}

TEST(Normalizuj, WorkedExamples) {
  const Normalizacja przypadki[] = {
      {"P.H.U. Dębowy Liść s.c.", "DEBOWY LISC"},
      {"Dębowy Liść Sp. z o.o. Sp. K.", "DEBOWY LISC"},
      {"DĘBOWY LIŚĆ SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", "DEBOWY LISC"},
      {"F.H.U. (Borek) sp. z o.o. sp.k.", "BOREK"},
      {"Zakład Produkcyjno-Usługowy Borek", "BOREK"},
      {"spółka jawna Borek i wspólnicy", "BOREK I WSPOLNICY"},
      {"ABC S.A. S.A.", "ABC S A"},
      {"ABC SA SA SA", "ABC SA"},
      {"ABC SA SA SA SA", "ABC SA SA"},
      {"Borek Sp. z o.o. Sp. z o.o.", "BOREK SP"},
      {"Borek \u2013 SA", "BOREK \u2013"},
      {"Borek%SA", "BOREK%SA"},
      {"SP. Z O.O.", ""},
      {"Straße Bau", "STRASSE BAU"},
  };
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Normalizuj, CasingFoldingAndSpacing) {
  const Normalizacja przypadki[] = {
      {"", ""},
      {"   \t ", ""},
      {"ąćęłńóśźż", "ACELNOSZZ"},
      {"ÉCOLE Müller Ökonom", "ÉCOLE MÜLLER ÖKONOM"},  // only the Polish letters fold
      {"\uFB01rma \u0149", "FIRMA \u02BCN"},           // casing lengthens text
      {"A\u0328 \u0104", "A\u0328 A"},                 // the combining ogonek stays
      {"  Borek\u00A0\u3000\u2028Las\x1C ", "BOREK LAS"},
      {"Borek\u200BLas", "BOREK\u200BLAS"},  // U+200B is no whitespace
      {"Firma \u0661\u0662\u0663 / 123", "FIRMA \u0661\u0662\u0663 123"},
      {".,;:/\\\"'()[]{}!?_-*+&|@#", ""},
      {"a%b$c=d<e>f~g^h`i", "A%B$C=D<E>F~G^H`I"},
      {"\u201EBorek\u201D \u2019Las\u2019 \u2014 x", "\u201EBOREK\u201D \u2019LAS\u2019 \u2014 X"},
  };
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Normalizuj, LegalFormsGoAsWholeWordsLongestFirst) {
  const Normalizacja przypadki[] = {
      {"SA Borek", "BOREK"},                     // at the start
      {"Borek SA Las", "BOREK LAS"},             // in the middle
      {"SAMSUNG KASA SAS", "SAMSUNG KASA SAS"},  // never inside a word
      {"Borek Sp. z o.o. Sp. K.", "BOREK"},      // the compound before its parts
      {"Borek Sp.z o.o.", "BOREK"},
      {"Borek spółka z ograniczoną odpowiedzialnością spółka komandytowa", "BOREK"},
      {"Borek S.K.A.", "BOREK"},
      {"Borek P.P.H.U.", "BOREK"},
      {"PPHU Borek FH", "BOREK"},
      {"SA SA", "SA"},
      {"SA SA SA", "SA"},  // the first and third go in one pass
      {"Borek SA SA SA SA SA", "BOREK SA SA"},
  };
  for (const auto& p : przypadki) sprawdz(p);
}

// The phrases are removed in table order, so a shorter one must never come before
// a longer one that contains it.
TEST(Normalizuj, LegalFormTableIsLongestFirstAndInNormalForm) {
  for (std::size_t i = 0; i < WZORCE_FORM.size(); ++i) {
    const std::u32string_view fraza = WZORCE_FORM[i];
    if (i > 0) {
      EXPECT_LE(fraza.size(), WZORCE_FORM[i - 1].size()) << text::do_utf8(fraza);
    }
    // Each phrase is in its own normal form, so it can match a normalised name.
    EXPECT_EQ(normalizuj(std::u32string(fraza) + U" X"), U"X") << text::do_utf8(fraza);
  }
}

// Step 6 as written: always pad, replace left to right, collapse and trim.
std::u32string usun_formy_doslownie(std::u32string t) {
  for (std::u32string_view fraza : WZORCE_FORM) {
    const std::u32string szukany = U" " + std::u32string(fraza) + U" ";
    std::u32string w = U" " + t + U" ", wynik;
    std::size_t od = 0;
    for (std::size_t p; (p = w.find(szukany, od)) != std::u32string::npos; od = p + szukany.size())
      wynik += w.substr(od, p - od) + U" ";
    wynik += w.substr(od);
    t.clear();
    for (char32_t z : wynik) {
      if (z == U' ' && (t.empty() || t.back() == U' ')) continue;
      t.push_back(z);
    }
    if (!t.empty() && t.back() == U' ') t.pop_back();
  }
  return t;
}

// Random names built from the words of the phrases, so that overlapping,
// adjacent and nested forms are common.
TEST(Normalizuj, LegalFormPassesEqualTheLiteralStepOnRandomNames) {
  const std::u32string_view slowa[] = {U"SP",  U"Z", U"O", U"OO",  U"SA", U"S",      U"A",
                                       U"K",   U"P", U"H", U"U",   U"F",  U"SPOLKA", U"SPZOO",
                                       U"SKA", U"C", U"J", U"PHU", U"X",  U"JAWNA"};
  std::mt19937 los(7);
  std::uniform_int_distribution<std::size_t> slowo(0, std::size(slowa) - 1), ile(0, 12);
  for (int n = 0; n < 20000; ++n) {
    std::u32string nazwa;
    for (std::size_t k = ile(los); k > 0; --k) {
      if (!nazwa.empty()) nazwa += U' ';
      nazwa += slowa[slowo(los)];
    }
    ASSERT_EQ(normalizuj(nazwa), usun_formy_doslownie(nazwa)) << text::do_utf8(nazwa);
  }
}

struct Wynik {
  std::string z_pliku, z_wykazu;
  double oczekiwany;
};

void sprawdz(const Wynik& p) {
  EXPECT_DOUBLE_EQ(podobienstwo(p.z_pliku, p.z_wykazu), p.oczekiwany) << p.z_pliku << " | " << p.z_wykazu;
}

TEST(Podobienstwo, WorkedScores) {
  const Wynik przypadki[] = {
      {"Dębowy Liść Sp. z o.o.", "DĘBOWY LIŚĆ SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", 1.0},
      {"Dębowy Liść", "Stolarnia Dębowy Liść Borek", 0.9},
      {"Borek", "Stolarnia Borek", 0.5},
      {"Dębowy Liść", "Liść Dębowy", 12.0 / 22.0},
      {"ABCDGHJK", "ABCDGXYZ", 0.625},
  };
  // The second: contained, raised by the bonus from 22/38.
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Podobienstwo, SameNameUnderDifferentSpelling) {
  const Wynik przypadki[] = {
      {"dębowy liść", "DĘBOWY LIŚĆ", 1.0},
      {"DEBOWY LISC", "Dębowy Liść", 1.0},
      {"Dębowy-Liść!!", "  Dębowy   Liść ", 1.0},
      {"Dębowy Liść s.c.", "P.P.H.U. Dębowy Liść Sp. z o.o.", 1.0},
      {"straße", "STRASSE", 1.0},
      {"SP. Z O.O.", "Borek", 0.0},
      {"Borek", "Spółka Akcyjna", 0.0},
      {"SP. Z O.O.", "S.A.", 0.0},
      {"", "", 0.0},
  };
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Podobienstwo, LengthsAreCodePointsOfTheNormalisedForm) {
  const Wynik przypadki[] = {
      {"Straße", "STRASE", 2.0 * 6 / 13},           // STRASSE has seven characters
      {"ĄBC", "ĄBC", 2.0 * 3 / 7},                  // the mark keeps Ą apart from A
      {"Firma 123", "Firma １２３", 2.0 * 6 / 18},  // digits of other scripts do not match
      {"Borek – Las", "Borek Las", 2.0 * 9 / 20},   // the en dash is a word of its own
      {"„Borek”", "Borek", 2.0 * 5 / 12},
  };
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Podobienstwo, ContainmentBonusFromEightCharacters) {
  const Wynik przypadki[] = {
      {"DEBOWYL", "XDEBOWYLX", 14.0 / 16.0},  // seven characters: no bonus
      {"XDEBOWYLX", "DEBOWYL", 14.0 / 16.0},
      {"DEBOWYLI", "XDEBOWYLIX", 0.9},  // eight: raised from 16/18
      {"XDEBOWYLIX", "DEBOWYLI", 0.9},  // the register's name may be the shorter
      {"ABCDEFGH", "XXXXXXXXXXXXXXXXXXXXABCDEFGHYYYYYYYYYYYYYYYYYYYY", 0.9},  // from 16/56
      {"OWY LI", "DEBOWY LISC", 12.0 / 17.0},                                 // contained but short
      {"ABCDEFGHIJ", "ABCDEFGHIJK", 20.0 / 21.0},   // above 0.9: the bonus never lowers
      {"WYLISC XE", "DEBOWYLISC DE", 16.0 / 22.0},  // not contained as a whole
      {"DEBOWYLI", "DEBOWYLJ", 14.0 / 16.0},        // equal lengths: containment is equality
  };
  for (const auto& p : przypadki) sprawdz(p);
}

TEST(Podobienstwo, FileNameIsTheFirstArgumentOfTheCount) {
  EXPECT_DOUBLE_EQ(podobienstwo("ABA", "BCA"), 2.0 * 1 / 6);
  EXPECT_DOUBLE_EQ(podobienstwo("BCA", "ABA"), 2.0 * 2 / 6);
}

}  // namespace
}  // namespace wira

// Field splitting: quoting rules, quoted fields over line ends, the field limit.
#include "readers/pola.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace wira::readers {
namespace {

// The splitter works on UTF-8; the cases are written as code points, a line each.
using WierszZnakow = std::vector<std::u32string>;

// Every line gets its line end, the last one too. An empty list therefore gives an empty text,
// while one empty line gives "\n", and the cases below expect different rows for them.
std::string tekst_linii(const std::vector<std::u32string>& linie) {
  std::string tekst;
  for (const auto& l : linie) tekst += text::do_utf8(l) + "\n";
  return tekst;
}

// Every row of `dzielnik`, as code points.
std::vector<WierszZnakow> wiersze(DzielnikPol& dzielnik) {
  // `pola` is filled again by each call of `nastepny`, so the fields are copied out as code points
  // before the next call.
  std::vector<WierszZnakow> wynik;
  std::vector<std::string_view> pola;
  while (dzielnik.nastepny(pola)) {
    WierszZnakow wiersz;
    for (std::string_view pole : pola) wiersz.push_back(text::z_utf8(pole));
    wynik.push_back(wiersz);
  }
  return wynik;
}

// Passing false keeps blank lines as rows. The result owns its characters, so nothing in it refers
// to the local `tekst` after the return.
std::vector<WierszZnakow> podziel(const std::vector<std::u32string>& linie, char32_t separator) {
  const std::string tekst = tekst_linii(linie);
  DzielnikPol dzielnik(tekst, separator, false);
  return wiersze(dzielnik);
}

// The brackets tell a row without fields, "[]", from a row with one empty field, "[<>]".
std::string pokaz(const std::vector<WierszZnakow>& wiersze) {
  std::string wynik;
  for (const auto& w : wiersze) {
    wynik += "[";
    for (const auto& pole : w) wynik += "<" + text::do_utf8(pole) + ">";
    wynik += "]";
  }
  return wynik;
}

std::string pokaz(const std::vector<std::u32string>& linie) {
  std::string wynik;
  for (const auto& l : linie) wynik += text::do_utf8(l) + "⏎";
  return wynik;
}

// A quote opens a quoted field only as its first character; elsewhere it is an ordinary one.
// Inside, a doubled quote stands for one, and line ends are dropped, so "a and b" on two lines
// join to ab. After the closing quote the rest is taken literally: "ab"cd"e gives abcd"e. An empty
// line is a row with no fields, but a line of just two quotes has one empty field.
TEST(PodzielPola, QuotingRules) {
  const struct {
    std::vector<std::u32string> linie;
    char32_t separator;
    std::vector<WierszZnakow> wiersze;
  } przypadki[] = {
      {{}, U',', {}},
      {{U""}, U',', {{}}},
      {{U"a,b,c"}, U',', {{U"a", U"b", U"c"}}},
      {{U"a;b,c"}, U';', {{U"a", U"b,c"}}},
      {{U",a,"}, U',', {{U"", U"a", U""}}},
      {{U",,,"}, U',', {{U"", U"", U"", U""}}},
      {{U" "}, U',', {{U" "}}},
      {{U"\"a,b\",c"}, U',', {{U"a,b", U"c"}}},
      {{U"\"a\"\"b\""}, U',', {{U"a\"b"}}},
      {{U"\"\"\"\""}, U',', {{U"\""}}},
      {{U"\"\""}, U',', {{U""}}},
      {{U"\"ab\"cd\"e,f"}, U',', {{U"abcd\"e", U"f"}}},
      {{U"\"ab\" x\"\",y"}, U',', {{U"ab x\"\"", U"y"}}},
      {{U"a\"b\"c,d"}, U',', {{U"a\"b\"c", U"d"}}},
      {{U" \"a,b\""}, U',', {{U" \"a", U"b\""}}},
      {{U"a\\\",b"}, U',', {{U"a\\\"", U"b"}}},
      {{U"  a  , b "}, U',', {{U"  a  ", U" b "}}},
      {{U"\"a", U"b\",c"}, U',', {{U"ab", U"c"}}},
      {{U"\"a", U"", U"", U"b\",c", U"d"}, U',', {{U"ab", U"c"}, {U"d"}}},
      {{U"x,\"a,", U"b", U"c\"\"\"", U"y"}, U',', {{U"x", U"a,bc\""}, {U"y"}}},
      {{U"\"a", U"b"}, U',', {{U"ab"}}},
      {{U"\""}, U',', {{U""}}},
      {{U"a", U"", U"b"}, U',', {{U"a"}, {}, {U"b"}}},
      {{U"\"a\"", U""}, U',', {{U"a"}, {}}},
      {{U"\"\",x"}, U',', {{U"", U"x"}}},
      {{U"ą;\"ż\";ł"}, U';', {{U"ą", U"ż", U"ł"}}},
  };
  for (const auto& p : przypadki) {
    const auto wiersze = podziel(p.linie, p.separator);
    EXPECT_EQ(wiersze, p.wiersze) << pokaz(p.linie) << " gave " << pokaz(wiersze);
  }
}

TEST(PodzielPola, BlankLinesLeftOutStillCountInWarnings) {
  const std::string tekst = tekst_linii({U"a,b,c", U" \t", U"\"d", U"e\",f", U"g"});
  DzielnikPol dzielnik(tekst, U',', true);
  EXPECT_EQ(wiersze(dzielnik), (std::vector<WierszZnakow>{{U"a", U"b", U"c"}, {U"de", U"f"}, {U"g"}}));
  std::vector<std::string_view> pola;
  // After the last row a further call goes on returning false.
  EXPECT_FALSE(dzielnik.nastepny(pola));
  EXPECT_EQ(dzielnik.pola_wielu_wierszy().ostrzezenia(),
            (std::vector<std::string>{"Wiersze 3–4: pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy "
                                      "cudzysłów jest domknięty."}));
}

TEST(PodzielPola, FieldLimitIsExactly131072Characters) {
  const std::u32string na_granicy(LIMIT_POLA, U'x');
  const std::u32string za_dlugie(LIMIT_POLA + 1, U'x');
  // Zero stands for a result of any other shape, so a field split in two cannot pass for one of
  // full length.
  const auto jedno_pole = [](const std::vector<std::u32string>& linie) {
    const auto wiersze = podziel(linie, U',');
    return wiersze.size() == 1 && wiersze[0].size() == 1 ? wiersze[0][0].size() : 0;
  };
  EXPECT_EQ(jedno_pole({na_granicy}), LIMIT_POLA);
  // The enclosing quotes do not count towards the limit.
  EXPECT_EQ(jedno_pole({U"\"" + na_granicy + U"\""}), LIMIT_POLA);
  // Text after the closing quote counts together with the quoted part: 131071 + 1 characters.
  EXPECT_EQ(jedno_pole({U"\"" + na_granicy.substr(1) + U"\"x"}), LIMIT_POLA);
  // The line end inside the quotes is not counted: 131062 + 10 gives 131072 exactly.
  EXPECT_EQ(jedno_pole({U"\"" + na_granicy.substr(10), std::u32string(10, U'y') + U"\""}), LIMIT_POLA);

  // Most cases exceed the limit by a single character, each on another path: plain, between
  // separators, quoted, after the closing quote, and by a doubled quote. The unterminated one adds
  // up over its lines to 131067 + 3 + 3 = 131073.
  const std::vector<std::vector<std::u32string>> za_duze = {
      {za_dlugie},
      {U"a," + za_dlugie + U",b"},
      {U"\"" + za_dlugie + U"\""},
      {U"\"" + na_granicy + U"\"x"},
      {U"\"" + na_granicy + U"\"\"\""},
      // An unterminated quote that swallows the rest of a large file.
      {U"\"", na_granicy.substr(5), U"abc", U"def"},
  };
  for (const auto& linie : za_duze) {
    try {
      podziel(linie, U',');
      // Reached only when the splitter returned normally. The input is described by its size, as
      // printing it would flood the log.
      ADD_FAILURE() << "no failure for " << linie.size() << " line(s) of " << linie[0].size()
                    << " characters";
    } catch (const ZaDlugiePole& blad) {
      EXPECT_NE(std::string(blad.what()).find("131072 znaki"), std::string::npos) << blad.what();
    }
  }
}

// The row is three times as long as the limit and still passes, so the count must start again at
// each separator, for plain and quoted fields alike.
TEST(PodzielPola, LimitCountsEachFieldOnItsOwn) {
  const std::u32string na_granicy(LIMIT_POLA, U'x');
  const auto wiersze = podziel({na_granicy + U"," + na_granicy + U",\"" + na_granicy + U"\""}, U',');
  ASSERT_EQ(wiersze.size(), 1u);
  ASSERT_EQ(wiersze[0].size(), 3u);
  for (const auto& pole : wiersze[0]) EXPECT_EQ(pole.size(), LIMIT_POLA);
}

}  // namespace
}  // namespace wira::readers

// The Elixir-0 reader: numbering and damaged rows, amounts, name segments.
#include "readers/elixir.h"

#include <gtest/gtest.h>

#include "readers/dekoduj.h"
#include "readers/pola.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"
#include "text/utf8.h"

namespace wira::readers {
namespace {

using text::do_utf8;
using text::z_utf8;

// One order with the given amount, payee account and payee field (already quoted as needed).
std::string zlecenie(const std::string& kwota, const std::string& konto, const std::string& odbiorca) {
  // The arguments go in unescaped as fields 3, 7 and 9 of fifteen, so a value with a comma has to
  // arrive quoted or it would shift every field after it. No line end is added: a caller that
  // joins orders supplies its own.
  return "110,20261220," + kwota + ",10101010,0,\"74000000000000000000000001\"," + konto +
         ",\"NASZA FIRMA SP. Z O.O.|UL. DŁUGA 1|00-001 WARSZAWA\"," + odbiorca +
         ",0,10101010,\"FAKTURA FV 12/2026\",\"\",\"\",\"51\"";
}

std::vector<test::PrzelewZPliku> czytaj(const std::string& tekst_utf8) {
  return test::przelewy_elixir(tekst_utf8);
}

// Field 3 holds digits only, read as hundredths: 1256192 becomes 12561.92. The name is the first
// segment of field 9; "UL. KRÓTKA 2" is not joined to it.
TEST(ParsujElixir, RealisticOrder) {
  const auto przelewy = czytaj(
      "110,20261220,1256192,10101010,0,\"74000000000000000000000001\",\"38101010100000001234567890\","
      "\"NASZA FIRMA SP. Z O.O.|UL. DŁUGA 1|00-001 WARSZAWA\",\"ABC SP. Z O.O.|UL. KRÓTKA 2|00-950 "
      "WARSZAWA\","
      "0,10101010,\"FAKTURA FV 12/2026\",\"\",\"\",\"51\"\r\n");
  // An ASSERT, because the lines below index the first record and must not run on an empty result.
  ASSERT_EQ(przelewy.size(), 1u);
  EXPECT_EQ(przelewy[0].lp, 1);
  EXPECT_EQ(przelewy[0].nazwa, "ABC SP. Z O.O.");
  EXPECT_EQ(przelewy[0].nrb, "38101010100000001234567890");
  EXPECT_EQ(przelewy[0].kwota, "12561.92");
  EXPECT_EQ(przelewy[0].nip, "");
}

// A skipped row takes no number, a damaged one does. The five rows that count are the first good
// order (1), the eight-field row (2), the nine-field row (3), "x" (4) and the last order (5),
// which also shows that the final line needs no line end.
TEST(ParsujElixir, SkippedAndDamagedRowsAndTheirNumbering) {
  const std::string dobry = zlecenie("100", "\"1\"", "\"A\"");
  const std::string tekst = "\r\n   \r\n" + dobry + "\n" +     // blank lines: skipped
                            ",1,2,3,4,5,6,7,8\n" +             // blank first field: skipped
                            "\"\",1,2,3,4,5,6,7,8\n" +         // empty quoted first field: skipped
                            " \t,1,2,3,4,5,6,7,8\n" +          // whitespace first field: skipped
                            "110,1,2,3,4,5,6,7\n" +            // eight fields: damaged
                            "999,x,5,x,x,x,\"2\",x,\"B\"\n" +  // nine fields, any type
                            "x\n" +                            // one field: damaged
                            "\n" + dobry;
  const auto przelewy = czytaj(tekst);
  // The loop below is bounded by the records read, so this check also keeps it inside the five
  // expected entries.
  ASSERT_EQ(przelewy.size(), 5u);
  const struct {
    int lp;
    // A damaged row keeps its place in the list, with a fixed text as its name and empty account
    // and amount. Row 3 shows that the type in field 1 is not checked: its 5, "2" and "B" are
    // still taken from fields 3, 7 and 9.
    std::string nazwa, nrb, kwota;
  } oczekiwane[] = {
      {1, "A", "1", "1.00"}, {2, "(uszkodzony wiersz)", "", ""},
      {3, "B", "2", "0.05"}, {4, "(uszkodzony wiersz)", "", ""},
      {5, "A", "1", "1.00"},
  };
  for (size_t i = 0; i < przelewy.size(); ++i) {
    EXPECT_EQ(przelewy[i].lp, oczekiwane[i].lp) << i;
    EXPECT_EQ(przelewy[i].nazwa, oczekiwane[i].nazwa) << i;
    EXPECT_EQ(przelewy[i].nrb, oczekiwane[i].nrb) << i;
    EXPECT_EQ(przelewy[i].kwota, oczekiwane[i].kwota) << i;
    EXPECT_EQ(przelewy[i].nip, "") << i;
  }
}

TEST(ParsujElixir, OnlySkippedRowsGiveNothing) {
  EXPECT_TRUE(czytaj("").empty());
  // The last row has only three fields, yet it is skipped and not reported as damaged: the blank
  // first field is decided before the field count.
  EXPECT_TRUE(czytaj("\r\n \r\n,110,x\r\n").empty());
}

// A trimmed field made only of decimal digits is divided by 100 and written with two places;
// anything else, signs and separators included, stays as text. The division is done in doubles:
// 9999999999999999 has no exact double and rounds to 10000000000000000, hence 100000000000000.00.
// A 1 with 309 zeros exceeds the double range and so is kept as written.
TEST(ParsujElixir, AmountConversion) {
  const struct {
    // The field as it stands in the file, with its quotes where it has them.
    std::string pole;
    std::string kwota;
  } przypadki[] = {
      {"12345", "123.45"},
      {"000012345", "123.45"},
      {"5", "0.05"},
      {"0", "0.00"},
      {"  1256192 ", "12561.92"},
      {"\" 99 \"", "0.99"},
      {"", ""},
      {"\"\"", ""},
      {"\"  \"", ""},
      {"-100", "-100"},
      {"+100", "+100"},
      {"\"12,50\"", "12,50"},
      {"12.50", "12.50"},
      {"1 000", "1 000"},
      {"12a", "12a"},
      {"٠١٢٣٤٥", "123.45"},  // Arabic-Indic digits by value
      {"१२३४५", "123.45"},   // Devanagari
      {"１２３", "1.23"},    // full-width digits are Nd too
      {"¹²³", "¹²³"},        // superscripts are not decimal digits
      {"12\u00B3", "12\u00B3"},
      {"9999999999999999", "100000000000000.00"},  // sixteen nines: double rounding shows
      {"123456789012345", "1234567890123.45"},
      {"1" + std::string(22, '0'), "1" + std::string(20, '0') + ".00"},
      {"1" + std::string(309, '0'), "1" + std::string(309, '0')},  // too large for a double: text
  };
  for (const auto& p : przypadki) {
    const auto przelewy = czytaj(zlecenie(p.pole, "\"1\"", "\"A\""));
    ASSERT_EQ(przelewy.size(), 1u) << p.pole;
    EXPECT_EQ(przelewy[0].kwota, p.kwota) << p.pole;
  }
  // Near the top of the double range the exact value of the double is written out
  // (the expected text is what "%.2f" gives for float('9' * 308) / 100.0).
  const auto duze = czytaj(zlecenie(std::string(308, '9'), "\"1\"", "\"A\""));
  ASSERT_EQ(duze.size(), 1u);
  // 308 nines round to the double nearest 10^308, and a hundredth of it has 307 digits before the
  // point. Output that kept only the significant digits and padded with zeros would fail here.
  EXPECT_EQ(
      duze[0].kwota,
      "1000000000000000017216064596736454828831087825013238982328892017892380671244575047987920451875459594"
      "5686061388616982910603110492255329485206969388057114406501226285146694284603569926249680283295506892"
      "241752843467300607160888292142554396946301197945465055124156179821432626708629188163628621191547491272"
      "62208.00");
}

// Whitespace, including the no-break and ideographic spaces, and the hyphen-minus are removed.
// Letter case, the country prefix and a wrong length are left alone, so "pl38-1010" gives
// "pl381010".
TEST(ParsujElixir, AccountIsOnlyCleaned) {
  const struct {
    std::string pole;
    std::string nrb;
  } przypadki[] = {
      {"\"PL 38 1010 1010 0000 0012 3456 7890\"", "PL38101010100000001234567890"},
      {"\"pl38-1010\"", "pl381010"},
      {"\" 38\t1010\u00A01010\u3000\"", "3810101010"},
      {"\"38–1010\"", "38–1010"},  // an en dash is not a hyphen-minus
      {"", ""},
  };
  for (const auto& p : przypadki) {
    const auto przelewy = czytaj(zlecenie("1", p.pole, "\"A\""));
    ASSERT_EQ(przelewy.size(), 1u) << p.pole;
    EXPECT_EQ(przelewy[0].nrb, p.nrb) << p.pole;
  }
}

// Segments are split at "|", trimmed, and dropped when empty. The first is the name, and the
// second joins it with a space unless it reads as an address. The third is not used even when the
// second is rejected: "Abc|ul. Lipowa 5|Trzeci" gives "Abc".
TEST(ParsujElixir, NameFromField9) {
  const struct {
    std::string pole;
    std::string nazwa;
  } przypadki[] = {
      {"\"HURTOWNIA MEBLI|UL. LIPOWA 5|00-950 MIASTO\"", "HURTOWNIA MEBLI"},
      {"\"PIEKARNIA|POD LIPĄ\"", "PIEKARNIA POD LIPĄ"},
      {"\"  Piekarnia  | pod Lipą |00-950 MIASTO\"", "Piekarnia pod Lipą"},
      {"\"|| ABC SP. Z O.O. | |DĘBOWA 3\"", "ABC SP. Z O.O."},
      {"\"ABC|FIRMA 2000\"", "ABC"},
      {"\"ABC|BIURO RACHUNKOWE NR 2000\"", "ABC BIURO RACHUNKOWE NR 2000"},
      {"\" \"", ""},
      {"", ""},
      {"\"|||\"", ""},
      {"\"JEDEN\"", "JEDEN"},
      {"\"A|B|C\"", "A B"},
      {"A|B", "A B"},
      {"\"Abc|pod Lipą\"", "Abc pod Lipą"},
      {"\"Abc|ul. Lipowa 5|Trzeci\"", "Abc"},
      {"\"Abc|Drugi|Trzeci\"", "Abc Drugi"},
  };
  for (const auto& p : przypadki) {
    const auto przelewy = czytaj(zlecenie("1", "\"1\"", p.pole));
    ASSERT_EQ(przelewy.size(), 1u) << p.pole;
    EXPECT_EQ(przelewy[0].nazwa, p.nazwa) << p.pole;
  }
}

// One character over the limit stops the whole read with an exception. The row has just two
// fields, but it is not turned into a damaged record.
TEST(ParsujElixir, OversizedFieldFailsTheReader) {
  const std::string tekst = "110,\"" + std::string(LIMIT_POLA + 1, 'x') + "\"";
  EXPECT_THROW(czytaj(tekst), ZaDlugiePole);
}

TEST(ParsujElixirFixture, QuotedNameContinuesOverNelInIso88592) {
  const test::TekstPliku z =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/elixir-iso-8859-2.txt")));
  const auto przelewy = test::przelewy_elixir(z.tekst);
  // One record means the line end inside the quotes did not split the order in two.
  ASSERT_EQ(przelewy.size(), 1u);
  EXPECT_EQ(przelewy[0].nazwa, "ŻÓŁTA ŁĄKA SP. Z O.O.");
  EXPECT_EQ(przelewy[0].kwota, "12561.92");
  // NEL ends a line for the reader, but the file shows one line: nothing to warn of.
  EXPECT_TRUE(parsuj_elixir(z.tekst, [](const PrzelewWidok&) {}).empty());
}

// Line numbers in the warning count the skipped blank line too, so the order that starts on the
// second line is reported as 2–3. The line end inside the quotes is dropped without a space, and
// with no "|" there the street stays in the name.
TEST(CzytajElixirOstrzezenia, QuotedFieldOverLineEndsIsNamedByItsLines) {
  const std::string tekst = "\r\n110,20261220,100,1,0,\"2\",\"3\",\"4\",\"ABC SP. Z O.O.\r\nUL. X 2\",0\r\n" +
                            zlecenie("100", "\"1\"", "\"B\"") + "\r\n";
  std::vector<std::string> nazwy;
  // Records go to the callback one by one, while the return value carries only the warnings.
  const auto teksty = parsuj_elixir(tekst, [&](const PrzelewWidok& p) { nazwy.emplace_back(p.nazwa); });
  EXPECT_EQ(nazwy, (std::vector<std::string>{"ABC SP. Z O.O.UL. X 2", "B"}));
  EXPECT_EQ(teksty, (std::vector<std::string>{"Wiersze 2–3: pole w cudzysłowie obejmuje kilka wierszy – "
                                              "sprawdź, czy cudzysłów jest domknięty."}));
}

}  // namespace
}  // namespace wira::readers

// The CSV reader: delimiter, header recognition, column resolution, cells.
#include "readers/csv.h"

#include <gtest/gtest.h>

#include "readers/dekoduj.h"
#include "readers/pola.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"
#include "text/utf8.h"

namespace wira::readers {
namespace {

struct Rekord {
  int lp;
  std::string nazwa, nrb, kwota, nip;
  bool operator==(const Rekord&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rekord& r) {
  return os << "{" << r.lp << ", <" << r.nazwa << ">, <" << r.nrb << ">, <" << r.kwota << ">, <" << r.nip
            << ">}";
}

std::vector<Rekord> czytaj(const std::string& tekst_utf8) {
  std::vector<Rekord> wynik;
  for (const test::PrzelewZPliku& p : test::przelewy_csv(tekst_utf8))
    wynik.push_back({p.lp, p.nazwa, p.nrb, p.kwota, p.nip});
  return wynik;
}

TEST(ParsujCsv, HeadersAndColumns) {
  const struct {
    std::string tekst;
    std::vector<Rekord> rekordy;
  } przypadki[] = {
      {"", {}},
      {" \r\n\t\r\n", {}},
      {"Nazwa;NRB;Kwota\r\n", {}},  // a header alone
      {"nazwa;nrb;kwota\n ABC ; 38 1010 ;  12,50 ;x;525\n", {{1, "ABC", "381010", "12,50", "525"}}},
      // Not a header: no cell equals a header word.
      {"Nazwa odbiorcy;Numer konta;Kwota\nABC;1;2\n",
       {{1, "Nazwa odbiorcy", "NUMERKONTA", "Kwota", ""}, {2, "ABC", "1", "2", ""}}},
      {"Kontrahent;IBAN;Kwota;NIP\nABC;1;2;3\n",
       {{1, "Kontrahent", "IBAN", "Kwota", ""}, {2, "ABC", "1", "2", ""}}},
      // Recognised in any letter case, with spaces around cells.
      {" ODBIORCA ; Konto ;KWOTA; Tytuł ; nip \nABC;1;2;T;525-000\n", {{1, "ABC", "1", "2", "525000"}}},
      {"Konto;NRB;Nazwa\n11;22;ABC\n", {{1, "ABC", "22", "ABC", ""}}},
      {"Nazwa;Rachunek;NIP\nABC;1;NIP 525-000-11-21\n", {{1, "ABC", "1", "NIP 525-000-11-21", "5250001121"}}},
      {"x;Odbiorca;Kontrahent;nazwa\n1;2;3;4\n", {{1, "4", "2", "3", ""}}},
      {"nazwa;nazwa;iban;konto;numer konta\nA;B;1;2;3\n", {{1, "A", "2", "1", "3"}}},
      {"rachunek;numer konta;iban\n1;2;3\n", {{1, "1", "1", "3", ""}}},
      {"NAZWA\nABC\n", {{1, "ABC", "", "", ""}}},
      // Without a header the NIP is the 5th column, the 4th is not read.
      {"ABC;1;2;444;555\n", {{1, "ABC", "1", "2", "555"}}},
      {"ABC;1;2;444\n", {{1, "ABC", "1", "2", ""}}},
      {"Ączka;x\n", {{1, "Ączka", "X", "", ""}}},
      // Header words are compared after Unicode lower-casing.
      {"NAZWA;RACHUNEK\nABC;1\n", {{1, "ABC", "1", "", ""}}},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(czytaj(p.tekst), p.rekordy) << p.tekst;
  }
}

TEST(ParsujCsv, DelimiterFromTheFirstNonBlankLine) {
  const struct {
    std::string tekst;
    std::vector<Rekord> rekordy;
  } przypadki[] = {
      {"A;1,5\n", {{1, "A", "1,5", "", ""}}},
      {"A,1,5;x\n", {{1, "A", "1", "5;x", ""}}},
      {"\n\n A,1,5;x\nB;2;3\n", {{1, "A", "1", "5;x", ""}, {2, "B;2;3", "", "", ""}}},
      // Quoted delimiters count too: two commas beat one semicolon.
      {"\"A,B,C\";1\n", {{1, "A,B,C;1", "", "", ""}}},
      {"\"A,B,C\";1;2\n", {{1, "A,B,C", "1", "2", ""}}},
      {"A\nB\n", {{1, "A", "", "", ""}, {2, "B", "", "", ""}}},
      {"A B,C\n", {{1, "A B", "C", "", ""}}},
      {"A,B;C\n", {{1, "A,B", "C", "", ""}}},
      // Neither semicolon nor comma but a tab: tab-separated, as Excel's "Unicode text".
      {"A\t1\t5\n\"B\tC\"\t2\n", {{1, "A", "1", "5", ""}, {2, "B\tC", "2", "", ""}}},
      {"Odbiorca\tKonto\tKwota\n X \t PL12 \t 3,50 \n", {{1, "X", "12", "3,50", ""}}},
      // Any semicolon or comma in the first line keeps the old choice; tabs stay in the cells.
      {"A\t1;5\n", {{1, "A\t1", "5", "", ""}}},
      {"A\t1,5\tx\n", {{1, "A\t1", "5X", "", ""}}},
      {"\n\nA\t1\nB;2\n", {{1, "A", "1", "", ""}, {2, "B;2", "", "", ""}}},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(czytaj(p.tekst), p.rekordy) << p.tekst;
  }
}

TEST(ParsujCsv, AccountAndNipCells) {
  const struct {
    std::string konto, nip;
    std::string nrb, nip_cyfry;
  } przypadki[] = {
      {"PL 38 1010 1010 0000 0012 3456 7890", "", "38101010100000001234567890", ""},
      {"pl38-1010-1010", "", "3810101010", ""},
      {"PLPL381010", "", "PL381010", ""},
      {" de 89 3704 ", "", "DE893704", ""},
      {"38\u00A01010\u30001010", "", "3810101010", ""},
      {"38–1010", "", "38–1010", ""},  // an en dash stays
      {"ß1", "", "SS1", ""},
      {"", "525-000-11-21", "", "5250001121"},
      {"", "PL 525 000 11 21", "", "5250001121"},
      {"", "uwaga 2024: NIP 525-000-11-21", "", "20245250001121"},
      {"", "٥٢٥٠٠٠١١٢١", "", "٥٢٥٠٠٠١١٢١"},  // other scripts' digits stay as written
      {"", "5²5", "", "55"},
      {"", "brak", "", ""},
  };
  for (const auto& p : przypadki) {
    const auto rekordy = czytaj("nazwa;konto;kwota;tytul;nip\nA;" + p.konto + ";1;t;" + p.nip + "\n");
    ASSERT_EQ(rekordy.size(), 1u) << p.konto << " / " << p.nip;
    EXPECT_EQ(rekordy[0].nrb, p.nrb) << p.konto;
    EXPECT_EQ(rekordy[0].nip, p.nip_cyfry) << p.nip;
  }
}

TEST(ParsujCsv, RowsNumberingAndCells) {
  const std::string tekst =
      "Nazwa;Konto;Kwota\r\n"
      ";;\r\n"      // delimiters only: a record, all empty
      "\r\n  \r\n"  // blank lines: not records
      "\"ABC; \"\"Bis\"\"\";1;\" 1 250,00 \"\r\n"
      "\"Wielo\r\n"
      "\r\n"
      "liniowa\";2\r\n"  // blank lines were dropped, so nothing joins them
      "Krótki\r\n";
  const std::vector<Rekord> oczekiwane = {
      {1, "", "", "", ""},
      {2, "ABC; \"Bis\"", "1", "1 250,00", ""},
      {3, "Wieloliniowa", "2", "", ""},
      {4, "Krótki", "", "", ""},
  };
  EXPECT_EQ(czytaj(tekst), oczekiwane);
}

TEST(ParsujCsv, OversizedFieldFailsTheReader) {
  EXPECT_THROW(czytaj("nazwa;nrb\n\"" + std::string(LIMIT_POLA, 'x') + "\n" + "yy\n"), ZaDlugiePole);
}

std::vector<std::string> ostrzezenia(const std::string& tekst_utf8) {
  return parsuj_csv(tekst_utf8, [](const PrzelewWidok&) {});
}

// Line numbers are the file's: blank lines that the reader drops still count.
TEST(CzytajCsvOstrzezenia, EachQuotedFieldOverLineEndsIsNamedByItsLines) {
  const std::string dalej =
      ": pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty.";
  const struct {
    std::string tekst;
    std::vector<std::string> ostrzezenia;
  } przypadki[] = {
      {"Nazwa;NRB\n\"A\";1\n\"B;C\";2\n", {}},
      {"Nazwa;NRB\nA;1\n\"B;2\nC;3\nD\";4\nE;5\n", {"Wiersze 3–5" + dalej}},
      {"\n\nNazwa;NRB\r\n\"B;2\r\n\r\n \r\nC\";3\r\n", {"Wiersze 4–7" + dalej}},
      {"A;\"x\ny\";\"z\nw\"\n\"B\nC\"\n",
       {"Wiersze 1–2" + dalej, "Wiersze 2–3" + dalej, "Wiersze 4–5" + dalej}},
      // Lines as an editor counts them: a lone CR ends one, line ends it does not show do not.
      {"\"A\rB\";1\r\"C\r\nD\";2\r\n", {"Wiersze 1–2" + dalej, "Wiersze 3–4" + dalej}},
      {"\"A\fB\u2028C\";1\n\"D\xC2\x85\";2\n", {}},
      // Left open to the end of the file: up to its last line.
      {"Nazwa;NRB\n\"A;1\nB;2\n\nC;3", {"Wiersze 2–5" + dalej}},
  };
  for (const auto& p : przypadki) EXPECT_EQ(ostrzezenia(p.tekst), p.ostrzezenia) << p.tekst;
}

TEST(CzytajCsvOstrzezenia, BeyondTheLimitThePlacesAreCounted) {
  std::string tekst = "Nazwa;NRB\n";
  for (int i = 0; i < 25; ++i) tekst += "\"A\nB\";1\n";
  const std::vector<std::string> teksty = ostrzezenia(tekst);
  ASSERT_EQ(teksty.size(), LIMIT_OSTRZEZEN + 1);
  EXPECT_EQ(teksty.front().substr(0, std::string("Wiersze 2–3:").size()), "Wiersze 2–3:");
  EXPECT_EQ(teksty[LIMIT_OSTRZEZEN - 1].substr(0, std::string("Wiersze 20–21:").size()), "Wiersze 20–21:");
  EXPECT_EQ(
      teksty.back(),
      "Pól w cudzysłowie obejmujących kilka wierszy jest więcej (jeszcze 15) – sprawdź cudzysłowy w całym "
      "pliku.");
}

// The example with a quote typed before a payee name: the quote is closed only by
// the one that opens the name on line 6, so lines 3 to 6 become one transfer; the
// warning names the lines of the file, header included.
TEST(CzytajCsvOstrzezenia, StrayQuoteInTheExampleIsReported) {
  const test::TekstPliku z =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/przelewy-otwarty-cudzyslow.csv")));
  int przelewy = 0;
  const auto teksty = parsuj_csv(z.tekst, [&](const PrzelewWidok&) { ++przelewy; });
  EXPECT_EQ(przelewy, 5);
  EXPECT_EQ(teksty, (std::vector<std::string>{"Wiersze 3–6: pole w cudzysłowie obejmuje kilka wierszy – "
                                              "sprawdź, czy cudzysłów jest domknięty."}));
}

TEST(ParsujCsvFixture, Utf8WithMarkAndHeader) {
  const test::TekstPliku z = test::zdekoduj(test::wczytaj_plik(test::fixture("readers/csv-utf8-bom.csv")));
  EXPECT_EQ(z.kodowanie, "utf-8-sig");
  const auto przelewy = test::przelewy_csv(z.tekst);
  ASSERT_EQ(przelewy.size(), 1u);
  EXPECT_EQ(przelewy[0].nazwa, "Żółta Łąka Sp. z o.o.");
  EXPECT_EQ(przelewy[0].nrb, "38101010100000001234567890");
  EXPECT_EQ(przelewy[0].kwota, "1 250,00");
  EXPECT_EQ(przelewy[0].nip, "5250001121");
}

}  // namespace
}  // namespace wira::readers

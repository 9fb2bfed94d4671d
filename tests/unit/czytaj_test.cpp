// The readers' one entry: refusal before decoding, the format chosen for the
// text, the file's description, and the readers' failures as values; the
// sample files and the inputs kept from fuzzing read through it.
#include "readers/czytaj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readers/csv.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "readers/nietekstowy.h"
#include "readers/pola.h"
#include "rules/nrb.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

// The description and the transfers are kept side by side because a failed read can still have
// delivered records: the list holds whatever the callback got, whether or not opis is ok.
struct Przeczytany {
  Wynik<OpisPliku> opis;
  std::vector<test::PrzelewZPliku> przelewy;
};

// Runs the entry once. The callback appends to a local list through a reference, so transfers stay
// in the order of the calls, and the list is moved out only after czytaj has returned.
Przeczytany przeczytaj(const std::string& bajty) {
  std::vector<test::PrzelewZPliku> przelewy;
  Wynik<OpisPliku> opis =
      czytaj(bajty, [&](const PrzelewWidok& p) { przelewy.push_back(test::na_wlasnosc(p)); });
  return {std::move(opis), std::move(przelewy)};
}

TEST(Czytaj, NoTextFileIsRefusedWithItsTextBeforeAnyRecord) {
  // After the PDF mark come a header and a row that would read as CSV, so the empty list checked
  // at the end shows that no reader got that far.
  const Przeczytany pdf = przeczytaj("%PDF-1.4\nNazwa;Konto\nA;1\n");
  ASSERT_FALSE(pdf.opis.ok());
  EXPECT_EQ(
      pdf.opis.blad(),
      "To nie jest plik z przelewami, tylko dokument PDF – wybierz plik CSV rozdzielany średnikami albo plik "
      "Elixir-0 z przelewami.");
  // The kind matters as well as the text: an over-long field gives za_duzy, and przeczytaj_obu
  // tells the two failures apart by it.
  EXPECT_EQ(pdf.opis.rodzaj(), RodzajBledu::zwykly);
  EXPECT_TRUE(pdf.przelewy.empty());
}

// The same reader a file of either format would get alone, and the encoding found.
TEST(Czytaj, EachFormatGoesToItsReader) {
  const struct {
    std::string plik;
    // An empty pierwsza_nazwa leaves the first name unchecked against the table, as in the
    // iso-8859-2 row; that file's names are still compared with the reader's own below.
    std::string format, kodowanie, pierwsza_nazwa;
    std::size_t liczba;
  } przypadki[] = {
      {"readers/elixir-cp1250.txt", "elixir", "cp1250", "ŻÓŁTA ŁĄKA… SP. Z O.O.", 1},
      {"readers/elixir-iso-8859-2.txt", "elixir", "iso-8859-2", "", 1},
      {"readers/przelewy-unicode-excel.txt", "csv", "UTF-16LE", "ABC Sp. z o.o.", 8},
  };
  for (const auto& p : przypadki) {
    const std::string bajty = test::wczytaj_plik(test::fixture(p.plik));
    const Przeczytany wynik = przeczytaj(bajty);
    // ASSERT rather than EXPECT, since the lines below reach into the description, which a failed
    // result does not have.
    ASSERT_TRUE(wynik.opis.ok()) << p.plik << ": " << wynik.opis.blad();
    EXPECT_EQ(wynik.opis->format, p.format) << p.plik;
    EXPECT_EQ(wynik.opis->kodowanie, p.kodowanie) << p.plik;
    ASSERT_EQ(wynik.przelewy.size(), p.liczba) << p.plik;
    if (!p.pierwsza_nazwa.empty()) {
      EXPECT_EQ(wynik.przelewy[0].nazwa, p.pierwsza_nazwa) << p.plik;
    }
    // The second route to the same records: decode, then call the reader directly. The reader is
    // picked by the table's format, not the detected one, so a wrong detection cannot repeat
    // itself on both sides.
    const test::TekstPliku tekst = test::zdekoduj(bajty);
    const std::vector<test::PrzelewZPliku> sam_czytnik =
        p.format == "elixir" ? test::przelewy_elixir(tekst.tekst) : test::przelewy_csv(tekst.tekst);
    // Equal sizes must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(sam_czytnik.size(), wynik.przelewy.size()) << p.plik;
    for (std::size_t i = 0; i < sam_czytnik.size(); ++i) {
      EXPECT_EQ(wynik.przelewy[i].nazwa, sam_czytnik[i].nazwa) << p.plik << " #" << i;
      EXPECT_EQ(wynik.przelewy[i].nrb, sam_czytnik[i].nrb) << p.plik << " #" << i;
      EXPECT_EQ(wynik.przelewy[i].kwota, sam_czytnik[i].kwota) << p.plik << " #" << i;
    }
  }
}

TEST(Czytaj, WarningsOfTheReaderComeWithTheDescription) {
  const Przeczytany wynik = przeczytaj("Nazwa;NRB\nA;1\n\"B;2\nC\";3\n");
  ASSERT_TRUE(wynik.opis.ok());
  EXPECT_EQ(wynik.opis->format, "csv");
  EXPECT_EQ(
      wynik.opis->ostrzezenia,
      std::vector<std::string>{
          "Wiersze 3–4: pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty."});
  EXPECT_EQ(wynik.przelewy.size(), 2u);
}

// The reader's exception ends at the entry: a value of the size kind, with its text.
TEST(Czytaj, FieldAboveTheLimitIsAFailureOfTheSizeKind) {
  // The quotes are closed and the content is one character over the limit, so length alone causes
  // the failure.
  const std::string za_dlugie = "\"" + std::string(LIMIT_POLA + 1, 'x') + "\"";
  // The long field comes once in a semicolon file, after a whole record, and once as the eighth
  // field of a comma-separated line; text and kind must be the same for both. Nothing is checked
  // about transfers delivered before the failure.
  const std::string przypadki[] = {
      "Nazwa;NRB\nA;1\n" + za_dlugie + ";2\n",
      "110,20261220,100,10101010,0,\"7400\",\"3810\"," + za_dlugie + ",\"A\"\r\n",
  };
  for (const std::string& bajty : przypadki) {
    const Przeczytany wynik = przeczytaj(bajty);
    ASSERT_FALSE(wynik.opis.ok()) << bajty.substr(0, 40);
    EXPECT_EQ(
        wynik.opis.blad(),
        "Pole w pliku jest dłuższe niż 131072 znaki - plik jest uszkodzony lub ma niedomknięty cudzysłów.")
        << bajty.substr(0, 40);
    EXPECT_EQ(wynik.opis.rodzaj(), RodzajBledu::za_duzy) << bajty.substr(0, 40);
  }
}

// A count stays 0 when its reader threw, so 0 means "no records" only while the matching flag is
// false.
struct OdczytObuCzytnikow {
  std::size_t elixir = 0, csv = 0;
  bool za_dlugie_elixir = false, za_dlugie_csv = false;
};

// Runs both readers over the same text whatever its format, then checks the entry against them.
// The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
OdczytObuCzytnikow przeczytaj_obu(const std::string& bajty) {
  OdczytObuCzytnikow w;
  const test::TekstPliku z = test::zdekoduj(bajty);
  EXPECT_TRUE(z.kodowanie == "utf-8-sig" || z.kodowanie == "cp1250" || z.kodowanie == "iso-8859-2" ||
              z.kodowanie == "UTF-16LE" || z.kodowanie == "UTF-16BE");
  const std::string format = rozpoznaj_format(z.tekst);
  EXPECT_TRUE(format == "elixir" || format == "csv");
  // Only the field-size failure is caught, here and for CSV; another exception would leave the
  // function and fail the test.
  try {
    w.elixir = test::przelewy_elixir(z.tekst).size();
  } catch (const ZaDlugiePole&) {
    w.za_dlugie_elixir = true;
  }
  try {
    const auto przelewy = test::przelewy_csv(z.tekst);
    w.csv = przelewy.size();
    // Numbering must run 1, 2, 3… without gaps, whatever the input.
    for (size_t i = 0; i < przelewy.size(); ++i) EXPECT_EQ(przelewy[i].lp, static_cast<int>(i) + 1);
  } catch (const ZaDlugiePole&) {
    w.za_dlugie_csv = true;
  }
  // The entry refuses what is no text, else runs the reader of the detected
  // format and fails exactly when that one did.
  const Przeczytany wpis = przeczytaj(bajty);
  const bool odmowa = odmowa_nietekstowego(bajty).has_value();
  // Only the detected format's reader counts: if the text is taken for CSV and just the Elixir
  // reader threw, the entry must still succeed.
  const bool za_dlugie = format == "elixir" ? w.za_dlugie_elixir : w.za_dlugie_csv;
  EXPECT_EQ(wpis.opis.ok(), !odmowa && !za_dlugie);
  if (!wpis.opis.ok()) {
    // A refusal takes precedence: for input that is refused and also has an over-long field, the
    // kind is zwykly, as decoding is never reached.
    EXPECT_EQ(wpis.opis.rodzaj(), odmowa ? RodzajBledu::zwykly : RodzajBledu::za_duzy);
  }
  return w;
}

// Inputs kept from fuzzing the readers (tests/fixtures/readers/fuzz/): each must give
// a label, a format and records or the field-size failure, and nothing else.
TEST(CzytajFuzz, KeptInputsReadWithoutFault) {
  const std::filesystem::path katalog = test::fixture("readers/fuzz");
  int ile = 0;
  for (const auto& wpis : std::filesystem::directory_iterator(katalog)) {
    SCOPED_TRACE(wpis.path().filename().string());
    przeczytaj_obu(test::wczytaj_plik(wpis.path().string()));
    ++ile;
  }
  // An empty directory would otherwise pass with nothing read.
  EXPECT_GE(ile, 1);
}

TEST(CzytajFuzz, LimitInputs) {
  const OdczytObuCzytnikow otwarty =
      przeczytaj_obu(test::wczytaj_plik(test::fixture("readers/fuzz/limit-unterminated-quote")));
  EXPECT_TRUE(otwarty.za_dlugie_elixir);
  EXPECT_TRUE(otwarty.za_dlugie_csv);
  // 131,071 + 1 characters joined over a line end: exactly the limit.
  const OdczytObuCzytnikow na_granicy =
      przeczytaj_obu(test::wczytaj_plik(test::fixture("readers/fuzz/limit-exact-quoted")));
  // The limit itself is allowed: 131,072 characters pass and, joined, give one record, while one
  // more fails in the test above.
  EXPECT_FALSE(na_granicy.za_dlugie_csv);
  EXPECT_EQ(na_granicy.csv, 1u);
}

// Values are the reader's text, not normalised amounts: "12561.92" from Elixir but "1 250,00" from
// CSV. An empty nip is checked too: the record must carry none.
struct Oczekiwany {
  std::string nazwa, nrb, kwota, nip;
  bool poprawne_konto;
};

struct Przyklad {
  std::string plik, format, kodowanie;
  std::vector<Oczekiwany> przelewy;
};

// Order matters, as record i must have lp i + 1. The two accounts marked false differ from the
// valid one ending in 7890 only in the last digit, so their check digits no longer fit.
const Przyklad PRZYKLADY[] = {
    {"przelewy-elixir-cp1250.txt",
     "elixir",
     "cp1250",
     {
         {"ABC SP. Z O.O.", "38101010100000001234567890", "12561.92", "", true},
         {"FIRMA BUDOWLANA ZUPEŁNA", "74105014451000009011223344", "18450.00", "", true},
         {"ABC SP. Z O.O.", "74105014451000009011223344", "980.50", "", true},
         {"HURTOWNIA POD LIPĄ", "74116022020000000155667788", "640.00", "", true},
         {"PIEKARNIA POD LIPĄ", "38101010100000001234567891", "410.00", "", false},
         {"P.H.U. MODRE WRZOSY", "05102030400000009876543210", "2300.00", "", true},
     }},
    {"przelewy-podzielona-platnosc-cp1250.txt",
     "elixir",
     "cp1250",
     {
         {"ABC SP. Z O.O.", "38101010100000001234567890", "24600.00", "5250001121", true},
         {"P.H.U. MODRE WRZOSY", "05102030400000009876543210", "18450.00", "1234563218", true},
         {"HURTOWNIA POD LIPĄ", "74116022020000000155667788", "36900.00", "7777777777", true},
         {"ZUPEŁNIE INNA FIRMA BUDOWLANA", "74105014451000009011223344", "17220.00", "", true},
         {"SKLEP OGRODNICZY ZIELONY KĄT", "89114020040000350212345678", "19680.00", "", true},
         {"SKLEP OGRODNICZY ZIELONY KĄT", "89114020040000350212345678", "16000.00", "", true},
         {"KWIACIARNIA STOKROTKA", "15102055610000320200112233", "640.00", "", true},
     }},
    {"przelewy-z-naglowkiem.csv",
     "csv",
     "utf-8-sig",
     {
         {"ABC Sp. z o.o.", "38101010100000001234567890", "1 250,00", "5250001121", true},
         {"Wrzosy Modre", "05102030400000009876543210", "980,50", "7777777777", true},
         {"ABC Sp. z o.o.", "74105014451000009011223344", "15 400,00", "9999999999", true},
         {"P.H.U. Modre Wrzosy", "05102030400000009876543210", "2 300,00", "1234563218", true},
         {"Hurtownia \"Pod Lipą\" s.c.", "74116022020000000155667788", "640,00", "", true},
         {"Zupełnie Inna Firma Budowlana Sp. z o.o.", "74105014451000009011223344", "32 000,00", "9999999999",
          true},
         {"Piekarnia Pod Lipą", "38101010100000001234567899", "410,00", "5213000000", false},
         {"Sklep Ogrodniczy Zielony Kąt", "74116022020000000155667788", "199,99", "6310204567", true},
     }},
};

// The sample files in examples/ read as their README says: format, code page and
// the records that give each demo-mode status (and the split-payment NIPs).
TEST(CzytajPrzyklady, ReadAsDescribed) {
  for (const Przyklad& przyklad : PRZYKLADY) {
    SCOPED_TRACE(przyklad.plik);
    // These files come from the source tree, not through test::fixture, so that tree must be
    // present when the test runs.
    const Przeczytany wynik =
        przeczytaj(test::wczytaj_plik(std::string(WIRA_SOURCE_DIR) + "/examples/" + przyklad.plik));
    ASSERT_TRUE(wynik.opis.ok()) << wynik.opis.blad();
    EXPECT_EQ(wynik.opis->kodowanie, przyklad.kodowanie);
    EXPECT_EQ(wynik.opis->format, przyklad.format);
    const std::vector<test::PrzelewZPliku>& przelewy = wynik.przelewy;
    ASSERT_EQ(przelewy.size(), przyklad.przelewy.size());
    for (size_t i = 0; i < przelewy.size(); ++i) {
      const Oczekiwany& o = przyklad.przelewy[i];
      EXPECT_EQ(przelewy[i].lp, static_cast<int>(i) + 1);
      EXPECT_EQ(przelewy[i].nazwa, o.nazwa) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].nrb, o.nrb) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].kwota, o.kwota) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].nip, o.nip) << "lp " << i + 1;
      // Compared both ways: a wrong account must reach the caller unchanged and be found wrong by
      // the rule, not dropped by the reader.
      EXPECT_EQ(nrb_poprawny(przelewy[i].nrb), o.poprawne_konto) << "lp " << i + 1;
    }
  }
}

}  // namespace
}  // namespace wira::readers

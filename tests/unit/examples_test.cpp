// The sample files in examples/ read as their README says: format, code page and
// the records that give each demo-mode status (and the split-payment NIPs).
#include <gtest/gtest.h>

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "rules/nrb.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

// What one record must read as, compared character by character. The amount is the reader's own
// text: Elixir digits come out converted, as in "12561.92", while CSV amounts keep the file's
// spelling, as in "1 250,00".
struct Oczekiwany {
  std::string nazwa, nrb, kwota, nip;
  // Not a reader result: the test runs nrb_poprawny on the account it has read. A failing account
  // is still read and listed.
  bool poprawne_konto;
};

// The format and code page must match the labels returned by rozpoznaj_format and zdekoduj.
// Records stand in file order, since the position in this list also gives the expected number.
struct Przyklad {
  std::string plik, format, kodowanie;
  std::vector<Oczekiwany> przelewy;
};

// Accounts marked false differ from a valid one in the last digit: 38101010100000001234567890
// passes, the same number ending in 1 or 9 does not. Editing a sample file means editing its entry
// here as well.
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

TEST(Examples, ReadAsDescribed) {
  for (const Przyklad& przyklad : PRZYKLADY) {
    // Names the sample file in each failure, as all files share one test.
    SCOPED_TRACE(przyklad.plik);
    const test::TekstPliku z =
        test::zdekoduj(test::wczytaj_plik(std::string(WIRA_SOURCE_DIR) + "/examples/" + przyklad.plik));
    EXPECT_EQ(z.kodowanie, przyklad.kodowanie);
    const std::string format = rozpoznaj_format(z.tekst);
    EXPECT_EQ(format, przyklad.format);
    // The reader follows the detected format, not the expected one, so a wrong detection also
    // shows up in the records below.
    const auto przelewy = format == "elixir" ? test::przelewy_elixir(z.tekst) : test::przelewy_csv(z.tekst);
    // The loop below indexes the expected list by the records read, so the sizes must agree first.
    // A mismatch ends the whole test, and the files after this one are not checked.
    ASSERT_EQ(przelewy.size(), przyklad.przelewy.size());
    for (size_t i = 0; i < przelewy.size(); ++i) {
      const Oczekiwany& o = przyklad.przelewy[i];
      // Numbers start at 1 and have no gaps: the record at index 0 is lp 1.
      EXPECT_EQ(przelewy[i].lp, static_cast<int>(i) + 1);
      EXPECT_EQ(przelewy[i].nazwa, o.nazwa) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].nrb, o.nrb) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].kwota, o.kwota) << "lp " << i + 1;
      EXPECT_EQ(przelewy[i].nip, o.nip) << "lp " << i + 1;
      EXPECT_EQ(nrb_poprawny(przelewy[i].nrb), o.poprawne_konto) << "lp " << i + 1;
    }
  }
}

}  // namespace
}  // namespace wira::readers

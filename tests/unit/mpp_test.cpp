// Split-payment titles: the pattern, the NIP test of its IDC, and how both readers
// take the NIP from it (Elixir-0 field 12 of "53" orders, a CSV title column).
#include "readers/mpp.h"

#include <gtest/gtest.h>

#include "readers/csv.h"
#include "readers/elixir.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

// Three outcomes are told apart. A valid IDC fills nip and sets mpp; a title of the right pattern
// with an unusable IDC puts it in idc_bledny; a title without the pattern, or with a blank IDC,
// leaves both texts empty and mpp false.
TEST(TytulMpp, IdcGivesTheNipOnlyWhenItIsAValidOne) {
  // 1234563218 passes since its weighted sum is 118, and 118 mod 11 is 8, the last digit.
  // 0000000030 gives 3 * 7 = 21, remainder 10, which no single check digit can match, so it is
  // refused whatever its last digit.
  const struct {
    std::string tytul, nip, idc_bledny;
    bool mpp;
  } przypadki[] = {
      {"/VAT/23,00/IDC/1234563218/INV/FV-12-2026/TXT/opis", "1234563218", "", true},  // valid
      {"  /VAT/23,00/IDC/1234563218/INV/FV-12-2026/TXT/opis ", "1234563218", "", true},
      {"/VAT/23,00/IDC/PL1234563218/INV/FV-12-2026/TXT/opis", "1234563218", "", true},   // PL prefix
      {"/VAT/23,00/IDC/pl 5250001121/INV/FV 1/TXT/", "5250001121", "", true},            // either case
      {"/VAT/23,00/IDC/123-456-32-18/INV/FV-12-2026/TXT/opis", "1234563218", "", true},  // dashes
      {"/VAT/23,00/IDC/123 456 32 18/INV/FV-12-2026", "1234563218", "", true},           // no TXT
      {"/VAT/23,00/IDC/1234563219/INV/FV-12-2026/TXT/opis", "", "1234563219", false},    // checksum
      {"/VAT/23,00/IDC/0000000030/INV/FV/TXT/", "", "0000000030", false},                // remainder 10
      {"/VAT/23,00/IDC/DE123456789/INV/RE-2026-77/TXT/", "", "DE123456789", false},      // foreign
      {"/VAT/23,00/IDC/12345632180/INV/FV/TXT/", "", "12345632180", false},              // eleven digits
      {"/VAT/23,00/IDC/ 123456321 /INV/FV/TXT/", "", "123456321", false},                // nine, trimmed
      {"/VAT/23,00/IDC/١٢٣٤٥٦٣٢١٨/INV/FV/TXT/", "", "١٢٣٤٥٦٣٢١٨", false},                // not ASCII
      {"/VAT/23,00/INV/FV-12-2026/TXT/opis 1234563218", "", "", false},                  // IDC missing
      {"/VAT/23,00/IDC/ /INV/FV/TXT/", "", "", false},                                   // IDC blank
      {"/VAT/23,00/IDC/1234563218/TXT/opis", "", "", false},                             // INV missing
      {"/INV/FV/IDC/1234563218/VAT/23,00/TXT/", "", "", false},                          // order of tags
      {"Zapłata /VAT/23,00/IDC/1234563218/INV/FV/TXT/", "", "", false},                  // not at the start
      {"/vat/23,00/idc/1234563218/inv/FV/txt/", "", "", false},                          // tags upper case
      {"FAKTURA FV 12/2026", "", "", false},
      {"", "", "", false},
  };
  for (const auto& p : przypadki) {
    // Names the title in each failure below, since the three checks do not print it themselves.
    SCOPED_TRACE(p.tytul);
    const NipZTytulu w = nip_z_tytulu(p.tytul);
    EXPECT_EQ(w.nip, p.nip);
    // The refused identifier comes back trimmed but otherwise as written, letters and non-ASCII
    // digits included.
    EXPECT_EQ(w.idc_bledny, p.idc_bledny);
    EXPECT_EQ(w.mpp, p.mpp);
  }
}

// The parts are returned uncleaned: the IDC keeps its PL, space and dashes, which nip_z_tytulu
// must strip. Slashes inside a value do not end it, so INV runs on to /TXT/ and TXT to the end of
// the title, its last slash included.
TEST(TytulMpp, PartsAsWritten) {
  const auto t =
      czytaj_tytul_mpp("/VAT/1 150,00/IDC/PL 525-000-11-21/INV/FV/12/2026/TXT/zapłata /częściowa/");
  // Stops here when there is no match, because the lines below dereference the optional.
  ASSERT_TRUE(t);
  EXPECT_EQ(t->vat, "1 150,00");
  EXPECT_EQ(t->idc, "PL 525-000-11-21");
  EXPECT_EQ(t->inv, "FV/12/2026");
  EXPECT_EQ(t->txt, "zapłata /częściowa/");
}

TEST(TytulMpp, SegmentsJoinedBeforeReadingSoABoundaryInsideTheIdcDoesNotMatter) {
  // The bar is dropped with nothing put in its place; a space instead would split the invoice
  // number FV-12-2026.
  EXPECT_EQ(polacz_segmenty("/VAT/23,00/IDC/12345|63218/INV/FV-12|-2026/TXT/opis"),
            "/VAT/23,00/IDC/1234563218/INV/FV-12-2026/TXT/opis");
  // Here the bar cuts the tag itself, so without joining "/IDC/" would not be found at all.
  EXPECT_EQ(nip_z_tytulu(polacz_segmenty("/VAT/23,00/I|DC/1234563218/INV/X")).nip, "1234563218");
  EXPECT_EQ(polacz_segmenty("bez segmentów"), "bez segmentów");
}

// A type-110 order with the given amount, payee field, title and classification.
std::string zlecenie(const std::string& odbiorca, const std::string& tytul, const std::string& klasyfikacja) {
  // The payee is field 9, the title field 12 and the classification field 15. The title must stay
  // in quotes because its amount holds a comma. The closing CR LF lets several orders be
  // concatenated into one file.
  return "110,20261220,2460000,10101010,0,\"74000000000000000000000001\",\"38101010100000001234567890\","
         "\"NASZA FIRMA SP. Z O.O.|UL. DŁUGA 1|00-001 WARSZAWA\",\"" +
         odbiorca + "\",0,10101010,\"" + tytul + "\",\"\",\"\",\"" + klasyfikacja + "\"\r\n";
}

// A text cut into Elixir-0 segments of 35 characters (ASCII here).
std::string po_35(const std::string& t) {
  std::string wynik;
  // The bar goes before each piece but the first, so the text neither starts nor ends with one. A
  // text of 80 characters gives pieces of 35, 35 and 10.
  for (std::size_t i = 0; i < t.size(); i += 35) wynik += (i ? "|" : "") + t.substr(i, 35);
  return wynik;
}

TEST(TytulMpp, ElixirSplitPaymentOrdersCarryTheNipOfTheirTitle) {
  // Segments "/VAT/1104600,00/IDC/PL 525-000-11-2|1/INV/FV 1/12/2026/TXT/ZAPLATA ZA D|OSTAWE".
  const std::string DLUGI = "/VAT/1104600,00/IDC/PL 525-000-11-21/INV/FV 1/12/2026/TXT/ZAPLATA ZA DOSTAWE";
  // Guards the test data: the bar must fall at offset 35, inside the NIP, with "-2" at 33 and 34
  // before it. If an edit of the title moved the cut, the case would no longer show that segments
  // are joined first.
  ASSERT_EQ(po_35(DLUGI).find("-2|1/INV"), 33u);
  const std::string ODBIORCA = "ABC SP. Z O.O.|UL. KRÓTKA 2|00-950 WARSZAWA";
  const std::string TYTUL = "/VAT/4600,00/IDC/1234563218/INV/FV-12-2026/TXT/opis";
  // The order of these six matches oczekiwane below, which is compared by index. The last one
  // shows that spaces around the classification 53 do not matter.
  const auto przelewy =
      test::przelewy_elixir(zlecenie(ODBIORCA, TYTUL, "53") + zlecenie(ODBIORCA, po_35(DLUGI), "53") +
                            zlecenie(ODBIORCA, "/VAT/4600,00/IDC/DE123456789/INV/RE-77/TXT/", "53") +
                            zlecenie(ODBIORCA, TYTUL, "51") +  // an ordinary transfer: the title is only text
                            zlecenie(ODBIORCA, "FAKTURA FV 12/2026", "53") +  // no pattern
                            zlecenie(ODBIORCA, TYTUL, " 53 "));
  // Must stop the test on a mismatch, as the loop uses the same index for both lists.
  ASSERT_EQ(przelewy.size(), 6u);
  const struct {
    std::string nip, mpp_idc;
    bool mpp;
  } oczekiwane[] = {{"1234563218", "", true}, {"5250001121", "", true}, {"", "DE123456789", false},
                    {"", "", false},          {"", "", false},          {"1234563218", "", true}};
  for (std::size_t i = 0; i < przelewy.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(przelewy[i].nip, oczekiwane[i].nip);
    // Only the third order, with the pattern but a foreign identifier, reports one. The order
    // classified 51 reports nothing although its title is a valid split-payment one.
    EXPECT_EQ(przelewy[i].dodatki.mpp_idc, oczekiwane[i].mpp_idc);
    EXPECT_EQ(przelewy[i].dodatki.mpp, oczekiwane[i].mpp);
    // The name is only the first segment of the payee field; the address segments are left out.
    EXPECT_EQ(przelewy[i].nazwa, "ABC SP. Z O.O.");
  }
}

// The NIP cell is asked first and the title only when that cell is empty. The four rows are: title
// used, cell used, title with a bad checksum, and title without the pattern.
TEST(TytulMpp, CsvTitleColumnFoundByHeaderGivesTheNipOnlyWhereTheNipCellHasNone) {
  const auto przelewy = test::przelewy_csv(
      "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\n"
      "ABC;38101010100000001234567890;24 600,00;/VAT/4600,00/IDC/PL1234563218/INV/FV 1/TXT/;\r\n"
      "ABC;38101010100000001234567890;24 600,00;/VAT/4600,00/IDC/1234563218/INV/FV 2/TXT/;525-000-11-21\r\n"
      "ABC;38101010100000001234567890;24 600,00;/VAT/4600,00/IDC/1234563219/INV/FV 3/TXT/;\r\n"
      "ABC;38101010100000001234567890;24 600,00;FV 4/2026;\r\n");
  ASSERT_EQ(przelewy.size(), 4u);
  EXPECT_EQ(przelewy[0].nip, "1234563218");
  EXPECT_TRUE(przelewy[0].dodatki.mpp);
  EXPECT_EQ(przelewy[1].nip, "5250001121");  // the file's own NIP stands
  EXPECT_FALSE(przelewy[1].dodatki.mpp);
  // Once the cell has given a NIP, the title leaves no trace, neither the flag nor an identifier.
  EXPECT_EQ(przelewy[1].dodatki.mpp_idc, "");
  EXPECT_EQ(przelewy[2].nip, "");
  // The refused identifier is kept, so this row can be told from the last one, whose title names
  // none.
  EXPECT_EQ(przelewy[2].dodatki.mpp_idc, "1234563219");
  EXPECT_EQ(przelewy[3].nip, "");
  EXPECT_FALSE(przelewy[3].dodatki.mpp);

  // The title column is recognised with or without Polish letters, in either case and with spaces
  // around the name. These files have no NIP column at all, so the title is the only source. The
  // loop variable is a std::string because the literals alone could not be joined with + below.
  for (const std::string naglowek :
       {"nazwa;konto;kwota;tytul", "Nazwa;Konto;Kwota; TYTUŁEM ", "nazwa;konto;kwota;tytuł przelewu"}) {
    SCOPED_TRACE(naglowek);
    const auto p = test::przelewy_csv(
        naglowek + "\nABC;38101010100000001234567890;1,00;/VAT/0,23/IDC/7777777777/INV/1\n");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].nip, "7777777777");
  }
  // Without a header no column is taken for the title: the 4th column is not read.
  const auto bez =
      test::przelewy_csv("ABC;38101010100000001234567890;1,00;/VAT/0,23/IDC/7777777777/INV/1;\n");
  ASSERT_EQ(bez.size(), 1u);
  EXPECT_EQ(bez[0].nip, "");
  EXPECT_FALSE(bez[0].dodatki.mpp);
}

}  // namespace
}  // namespace wira::readers

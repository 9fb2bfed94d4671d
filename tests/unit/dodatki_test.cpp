// What files add to a transfer beyond its five members: the order date, the payee's
// address, and the members of the transfer record that are written only when present.
#include <gtest/gtest.h>

#include "engine/przelew.h"
#include "readers/csv.h"
#include "readers/data_zlecenia.h"
#include "readers/elixir.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

// Follows the optional data of a transfer from input to output. It first checks data_iso, which
// turns a date text into ISO form or an empty string, then the Elixir and CSV readers that fill
// dodatki, and last do_json, which writes these members only when they are set. Orders for the
// Elixir reader are built by zlecenie, so that only the date and the payee vary.
TEST(DataZlecenia, FourShapesOfARealDay) {
  // Surrounding spaces are accepted, but the separators must agree, so "20.12-2026" fails. The day
  // must exist: 29 February passes in 2024 and fails in 2026. "2O261220" holds a letter O, not a
  // zero.
  const struct {
    std::string tekst, iso;
  } przypadki[] = {
      {"20261220", "2026-12-20"},
      {" 20261220 ", "2026-12-20"},
      {"2026-12-20", "2026-12-20"},
      {"20.12.2026", "2026-12-20"},
      {"20-12-2026", "2026-12-20"},
      {"20240229", "2024-02-29"},
      {"20260229", ""},
      {"20261320", ""},
      {"20261200", ""},
      {"2026/12/20", ""},
      {"20.12-2026", ""},
      {"2026-1-20", ""},
      {"202612201", ""},
      {"2026122", ""},
      {"2O261220", ""},
      {"", ""},
  };
  for (const auto& p : przypadki) EXPECT_EQ(data_iso(p.tekst), p.iso) << p.tekst;
}

// The payee goes inside quotes, where "|" separates the segments of name and address.
std::string zlecenie(const std::string& data, const std::string& odbiorca) {
  return "110," + data +
         ",2460000,10101010,0,\"74000000000000000000000001\",\"38101010100000001234567890\","
         "\"NASZA FIRMA SP. Z O.O.|UL. DŁUGA 1|00-001 WARSZAWA\",\"" +
         odbiorca + "\",0,10101010,\"FV 1\",\"\",\"\",\"51\"\r\n";
}

TEST(DodatkiElixir, AddressIsWhatTheNameLeftOfField9AndTheDateIsField2) {
  const auto p =
      test::przelewy_elixir(zlecenie("20261220", "ABC SP. Z O.O.|UL. KRÓTKA 2| |00-950 WARSZAWA") +
                            zlecenie("20261221", "PIEKARNIA|POD LIPĄ|UL. ŚWIĘTOJAŃSKA 3|81-372 GDYNIA") +
                            zlecenie("2026-12-22", "|SAMA NAZWA|") + zlecenie("", "ABC|UL. KRÓTKA 2") +
                            "110,20261220,100,10101010,0,1,2,3\r\n");  // damaged: nothing added
  ASSERT_EQ(p.size(), 5u);
  // The blank third segment is dropped, so it leaves no empty place between the commas.
  EXPECT_EQ(p[0].dodatki.adres, "UL. KRÓTKA 2, 00-950 WARSZAWA");
  EXPECT_EQ(p[0].dodatki.data_zlecenia, "2026-12-20");
  EXPECT_EQ(p[1].nazwa, "PIEKARNIA POD LIPĄ");
  EXPECT_EQ(p[1].dodatki.adres, "UL. ŚWIĘTOJAŃSKA 3, 81-372 GDYNIA");  // the second segment is in the name
  EXPECT_EQ(p[1].dodatki.data_zlecenia, "2026-12-21");
  EXPECT_EQ(p[2].dodatki.adres, "");
  EXPECT_EQ(p[2].dodatki.data_zlecenia, "2026-12-22");
  EXPECT_EQ(p[3].dodatki.adres, "UL. KRÓTKA 2");
  EXPECT_EQ(p[3].dodatki.data_zlecenia, "");
  EXPECT_EQ(p[4].nazwa, "(uszkodzony wiersz)");
  EXPECT_EQ(p[4].dodatki.adres, "");
  // The damaged row does carry a valid date in field 2, yet none of it is taken over.
  EXPECT_EQ(p[4].dodatki.data_zlecenia, "");
}

TEST(DodatkiCsv, DateColumnOnlyByHeader) {
  const auto z = test::przelewy_csv(
      "Data zlecenia;Nazwa;Konto;Kwota\n20.12.2026;A;1;2\n2026-12-21;B;1;2\njutro;C;1;2\n");
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(z[0].dodatki.data_zlecenia, "2026-12-20");
  EXPECT_EQ(z[1].dodatki.data_zlecenia, "2026-12-21");
  // A text that is no date leaves the member empty, and the row still becomes a transfer.
  EXPECT_EQ(z[2].dodatki.data_zlecenia, "");
  EXPECT_EQ(z[0].nazwa, "A");
  // Without a header row nothing names the fourth column, so its valid date is ignored.
  const auto bez = test::przelewy_csv("A;1;2;20.12.2026;5\n");
  ASSERT_EQ(bez.size(), 1u);
  EXPECT_EQ(bez[0].dodatki.data_zlecenia, "");
}

TEST(DodatkiJson, WrittenAfterStatusOnlyWhenPresent) {
  Przelew p;
  p.lp = 1;
  p.status = "ZGODNY";
  // Comparing the whole text fixes the order of the members as well as the absence of the optional
  // ones.
  EXPECT_EQ(
      do_json(p).dump(),
      R"({"lp":1,"nazwa":"","nrb":"","kwota":"","nip":"","wykaz_nazwa":"","wykaz_nip":"","status_vat":"",)"
      R"("wynik":0,"request_id":"","nip_check":"","zrodlo_statusu":"nazwa","status":"ZGODNY"})");
  p.mpp = true;
  p.adres = "UL. KRÓTKA 2";
  p.data_zlecenia = "2026-12-20";
  // The search includes both quotation marks, so it skips "status_vat" and "zrodlo_statusu" and
  // compares everything from the status to the end.
  EXPECT_EQ(do_json(p).dump().substr(do_json(p).dump().find("\"status\"")),
            R"("status":"ZGODNY","mpp":true,"adres":"UL. KRÓTKA 2","data_zlecenia":"2026-12-20"})");
  // A false flag must vanish from the text, not appear as false.
  p.mpp = false;
  p.mpp_idc = "DE123456789";
  p.adres.clear();
  p.data_zlecenia.clear();
  EXPECT_EQ(do_json(p).dump().substr(do_json(p).dump().find("\"status\"")),
            R"("status":"ZGODNY","mpp_idc":"DE123456789"})");
}

}  // namespace
}  // namespace wira::readers

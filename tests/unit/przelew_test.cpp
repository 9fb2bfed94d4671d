// The transfer's JSON text: members in their fixed order, the optional ones
// only when present, and every text escaped in the program's form.
#include "engine/przelew.h"

#include <gtest/gtest.h>

#include <string>

namespace wira {
namespace {

std::string tekst(const Przelew& p) {
  std::string t;
  dopisz_json(t, p);
  return t;
}

TEST(PrzelewJson, EveryMemberInItsOrderWithTextsEscaped) {
  Przelew p;
  p.lp = -7;
  p.nazwa = "a\"b\\c\n\r\t\b\f\x01\x1f\x7f ąż\u2028";
  p.nrb = std::string("\0x", 2);
  p.kwota = "12.50";
  p.nip = "5250001234";
  p.wykaz_nazwa = "\"\"";
  p.wykaz_nip = "5250001234";
  p.status_vat = "Czynny";
  p.wynik = 100;
  p.request_id = "ab-12";
  p.nip_check = "TAK";
  p.status = "ZGODNY";
  const std::string oczekiwany =
      R"({"lp": -7, "nazwa": "a\"b\\c\n\r\t\b\f\u0001\u001f)"
      "\x7f ąż\u2028"
      R"(", "nrb": "\u0000x", "kwota": "12.50", "nip": "5250001234", "wykaz_nazwa": "\"\"", )"
      R"("wykaz_nip": "5250001234", "status_vat": "Czynny", "wynik": 100, "request_id": "ab-12", )"
      R"("nip_check": "TAK", "zrodlo_statusu": "nazwa", "status": "ZGODNY"})";
  EXPECT_EQ(tekst(p), oczekiwany);
  // Appended, not written over what the text already holds.
  std::string t = "[";
  dopisz_json(t, p);
  EXPECT_EQ(t, "[" + oczekiwany);
}

TEST(PrzelewJson, OptionalMembersOnlyWhenPresentEachInItsPlace) {
  Przelew p;
  p.lp = 1;
  p.status = "ZGODNY";
  const std::string poczatek =
      R"({"lp": 1, "nazwa": "", "nrb": "", "kwota": "", "nip": "", "wykaz_nazwa": "", "wykaz_nip": "", )"
      R"("status_vat": "", "wynik": 0, "request_id": "", "nip_check": "", )";
  EXPECT_EQ(tekst(p), poczatek + R"("zrodlo_statusu": "nazwa", "status": "ZGODNY"})");
  p.rzadkie.zmien().plik_plaski = "2026-12-20";
  p.rzadkie.zmien().z_pliku.mpp = true;
  p.rzadkie.zmien().z_pliku.mpp_idc = "DE\"123";
  p.rzadkie.zmien().z_pliku.adres = "UL. KRÓTKA 2";
  p.rzadkie.zmien().z_pliku.data_zlecenia = "2026-12-21";
  EXPECT_EQ(tekst(p), poczatek + R"("plik_plaski": "2026-12-20", "zrodlo_statusu": "nazwa", )"
                                 R"("status": "ZGODNY", "mpp": true, "mpp_idc": "DE\"123", )"
                                 R"("adres": "UL. KRÓTKA 2", "data_zlecenia": "2026-12-21"})");
}

TEST(PrzelewJson, TheTreeHoldsTheSameMembersInTheSameOrder) {
  Przelew p;
  p.lp = 3;
  p.nazwa = "Zakład \"Ą\"";
  p.rzadkie.zmien().z_pliku.mpp = true;
  p.rzadkie.zmien().z_pliku.adres = "UL. DŁUGA 1";
  const nlohmann::ordered_json j = przelew_json(p);
  EXPECT_EQ(j.size(), 15u);
  EXPECT_EQ(j.begin().key(), "lp");
  EXPECT_EQ(j["lp"], 3);
  EXPECT_EQ(j["nazwa"], "Zakład \"Ą\"");
  EXPECT_EQ(j["mpp"], true);
  EXPECT_EQ((--j.end()).key(), "adres");
}

// The rare members live apart from the record: a copy must still be a value of
// its own, and a record that never had them reads them as empty.
TEST(PrzelewRzadkie, CopiesAreDeepAndAnUnsetRecordReadsEmpty) {
  Przelew bez;
  EXPECT_TRUE(bez.rzadkie->plik_plaski.empty());
  EXPECT_FALSE(bez.rzadkie->z_pliku.mpp);
  Przelew p;
  p.rzadkie.zmien().z_pliku.adres = "UL. DŁUGA 1";
  Przelew kopia = p;
  kopia.rzadkie.zmien().z_pliku.adres = "UL. KRÓTKA 2";
  Przelew przypisany;
  przypisany = p;
  p.rzadkie.zmien().plik_plaski = "2026-12-20";
  EXPECT_EQ(p.rzadkie->z_pliku.adres, "UL. DŁUGA 1");
  EXPECT_EQ(kopia.rzadkie->z_pliku.adres, "UL. KRÓTKA 2");
  EXPECT_EQ(przypisany.rzadkie->z_pliku.adres, "UL. DŁUGA 1");
  EXPECT_TRUE(przypisany.rzadkie->plik_plaski.empty());
  przypisany = bez;
  EXPECT_TRUE(przypisany.rzadkie->z_pliku.adres.empty());
}

}  // namespace
}  // namespace wira

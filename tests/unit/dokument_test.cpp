// The result document's text against the tree of the whole result, and the
// finished record around it.
#include "shell/dokument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "json_tekst.h"
#include "support/tekst_wyniku.h"

namespace wira::shell {
namespace {

using ::testing::HasSubstr;

WynikWeryfikacji wynik(int przelewy) {
  WynikWeryfikacji w;
  for (int i = 1; i <= przelewy; ++i) {
    Przelew p;
    p.lp = i;
    p.nazwa = "zażółć \"x\" " + std::to_string(i);
    p.status = "ZGODNY";
    p.wynik = 100;
    w.przelewy.push_back(p);
  }
  w.podsumowanie = {{"ZGODNY", przelewy}};
  w.meta.plik = "plik";
  w.meta.liczba = przelewy;
  w.meta.czas = "2026-12-20T10:00:00";
  return w;
}

TEST(Dokument, TextIsTheWriterFormOfTheWholeTree) {
  WynikWeryfikacji w = wynik(2);
  w.podsumowanie.emplace_back("BLEDNY_NRB", 3);
  w.meta.blad_api = "Błąd";
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
  // The members written only when present, each alone and all together.
  w.przelewy[0].rzadkie.zmien().z_pliku.mpp = true;
  w.przelewy[1].rzadkie.zmien().z_pliku.mpp_idc = "DE\"123";
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
  w.przelewy[0].rzadkie.zmien().z_pliku.adres = "UL. KRÓTKA 2, 00-950 WARSZAWA";
  w.przelewy[1].rzadkie.zmien().z_pliku.data_zlecenia = "2026-12-21";
  w.przelewy[1].rzadkie.zmien().z_pliku.mpp = true;
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
  EXPECT_THAT(test::tekst_wyniku(w), HasSubstr(R"("status": "ZGODNY", "mpp": true, "adres": )"));
  // The flat file's day on one transfer and in meta, with the reader's warnings after it.
  w.przelewy[1].rzadkie.zmien().plik_plaski = "2026-12-20";
  w.meta.plik_plaski = std::pair(std::string("2026-12-20"), std::string(128, 'e'));
  w.meta.ostrzezenia = {"Wiersz 2: uwaga"};
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
  EXPECT_THAT(test::tekst_wyniku(w),
              HasSubstr(R"("nip_check": "", "plik_plaski": "2026-12-20", "zrodlo_statusu": )"));
  w.przelewy.clear();
  w.meta.blad_api.reset();
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
  EXPECT_THAT(test::tekst_wyniku(w), HasSubstr(R"("blad_api": null)"));
}

TEST(Dokument, TransfersWrittenOnManyThreadsEachLandInItsPlace) {
  // Several ranges of transfers, the last one short, with texts of varied length.
  WynikWeryfikacji w = wynik(5000);
  for (std::size_t i = 0; i < w.przelewy.size(); i += 7)
    w.przelewy[i].rzadkie.zmien().z_pliku.adres = std::string(i % 50, 'A');
  EXPECT_EQ(test::tekst_wyniku(w), json_tekst(wynik_json(w)));
}

TEST(Dokument, FinishedRecordWrapsTheDocumentAndGivesItBack) {
  const WynikWeryfikacji w = wynik(3);
  const std::string dokument = test::tekst_wyniku(w);
  const std::string rekord = rekord_gotowe(w);
  EXPECT_EQ(rekord, R"({"stan": "gotowe", "procent": 100, "wynik": )" + dokument + "}");
  EXPECT_EQ(rekord_gotowe(dokument), rekord);
  EXPECT_EQ(dokument_rekordu(rekord), dokument);
  for (const std::string inny : {"", R"({"stan": "praca", "krok": "Start", "procent": 0})",
                                 R"({"stan": "gotowe", "procent": 100, "wynik": )"}) {
    EXPECT_EQ(dokument_rekordu(inny), "") << inny;
  }
}

}  // namespace
}  // namespace wira::shell

// The transfer record's JSON: the members a file adds are written only when present.
#include "engine/przelew.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

TEST(DodatkiJson, WrittenAfterStatusOnlyWhenPresent) {
  Przelew p;
  p.lp = 1;
  p.status = "ZGODNY";
  EXPECT_EQ(
      do_json(p).dump(),
      R"({"lp":1,"nazwa":"","nrb":"","kwota":"","nip":"","wykaz_nazwa":"","wykaz_nip":"","status_vat":"",)"
      R"("wynik":0,"request_id":"","nip_check":"","zrodlo_statusu":"nazwa","status":"ZGODNY"})");
  p.mpp = true;
  p.adres = "UL. KRÓTKA 2";
  p.data_zlecenia = "2026-12-20";
  EXPECT_EQ(do_json(p).dump().substr(do_json(p).dump().find("\"status\"")),
            R"("status":"ZGODNY","mpp":true,"adres":"UL. KRÓTKA 2","data_zlecenia":"2026-12-20"})");
  p.mpp = false;
  p.mpp_idc = "DE123456789";
  p.adres.clear();
  p.data_zlecenia.clear();
  EXPECT_EQ(do_json(p).dump().substr(do_json(p).dump().find("\"status\"")),
            R"("status":"ZGODNY","mpp_idc":"DE123456789"})");
}

}  // namespace
}  // namespace wira

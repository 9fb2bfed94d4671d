// The history routes without a server: a context with no history, a saved
// run, its removal, and a damaged run file.
#include "shell/trasy_historii.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/dokument.h"
#include "shell/historia_procesu.h"
#include "support/kontekst_testowy.h"
#include "support/tekst_wyniku.h"
#include "support/temp_dir.h"
#include "support/zadania_testowe.h"

namespace wira::shell {
namespace {

// Calls the history handlers directly with a context and a request target or JSON body, then
// compares the status and the exact response text. Two tests use a context with no history
// attached. The others share a fixture that stores one run on disk under a fixed id, so that it
// can be listed, fetched, removed or damaged.
const std::string NIE_ZNALEZIONO = R"({"blad": "nie znaleziono"})";

TEST(TrasyHistorii, WithoutAHistoryNothingIsListedOrFound) {
  test::KontekstTestowy t;
  EXPECT_EQ(obsluz_historie(t.k).cialo, R"({"przebiegi": []})");
  for (const Odpowiedz& o : {obsluz_wynik_historii(t.k, "/api/historia/wynik?id=0123456789ab"),
                             obsluz_zapis_historii(t.k, "/api/historia/zapis?id=0123456789ab"),
                             obsluz_usun_z_historii(t.k, {{"id", "0123456789ab"}})}) {
    EXPECT_EQ(o.status, 404);
    EXPECT_EQ(o.cialo, NIE_ZNALEZIONO);
  }
}

TEST(TrasyHistorii, RemovalNeedsATextId) {
  test::KontekstTestowy t;
  // Each body lacks a text id: three have no id member, and the others hold a number or null. They
  // get 400, while a text id that matches no run gets 404.
  for (const nlohmann::json& body : {nlohmann::json::array(), nlohmann::json::object(), nlohmann::json("x"),
                                     nlohmann::json{{"id", 5}}, nlohmann::json{{"id", nullptr}}}) {
    const Odpowiedz o = obsluz_usun_z_historii(t.k, body);
    EXPECT_EQ(o.status, 400) << body.dump();
    EXPECT_EQ(o.cialo, R"({"blad": "nieprawidlowe zadanie"})") << body.dump();
  }
}

// Holds one saved run. Members are destroyed in reverse order, so the context goes before the
// history it points to, and the temporary directory outlives both.
class TrasyHistoriiZapisane : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.k.pamiec = &pamiec_;
    // The save is begun with the finished job's record, then the result text is stored under the
    // same id. That text is what the result route must return unchanged.
    pamiec_.zacznij_zapis(ID, std::make_shared<const std::string>(rekord_gotowe(test::maly_wynik("a.csv"))));
    pamiec_.zapisz_w_historii(ID, test::tekst_wyniku(test::maly_wynik("a.csv")));
  }
  const std::string ID = "0123456789ab";
  test::KatalogTymczasowy tmp_;
  Rejestr rejestr_{Rejestr::Tryb::demo};
  PamiecProcesu pamiec_{tmp_.sciezka(), rejestr_};
  test::KontekstTestowy t_{{}, tmp_.sciezka()};
};

TEST_F(TrasyHistoriiZapisane, ASavedRunIsListedServedAndRemovedOnce) {
  // Only the start of the list is compared, so the entry's remaining members are not fixed here.
  EXPECT_NE(obsluz_historie(t_.k).cialo.find(R"({"przebiegi": [{"id": "0123456789ab", )"), std::string::npos);
  EXPECT_EQ(obsluz_wynik_historii(t_.k, "/api/historia/wynik?x=1&id=" + ID).cialo,
            test::tekst_wyniku(test::maly_wynik("a.csv")));
  EXPECT_EQ(obsluz_zapis_historii(t_.k, "/api/historia/zapis?id=" + ID).cialo, R"({"stan": "zapisano"})");
  // Another parameter may stand before the id, as in x=1 above, but with &t=1 after it the run is
  // not found.
  EXPECT_EQ(obsluz_wynik_historii(t_.k, "/api/historia/wynik?id=" + ID + "&t=1").status, 404);

  const Odpowiedz usun = obsluz_usun_z_historii(t_.k, {{"id", ID}});
  EXPECT_EQ(usun.status, 200);
  EXPECT_EQ(usun.cialo, R"({"ok": true})");
  EXPECT_EQ(obsluz_historie(t_.k).cialo, R"({"przebiegi": []})");
  EXPECT_EQ(obsluz_wynik_historii(t_.k, "/api/historia/wynik?id=" + ID).cialo, NIE_ZNALEZIONO);
  // The first removal consumed the run, so repeating it finds nothing.
  EXPECT_EQ(obsluz_usun_z_historii(t_.k, {{"id", ID}}).status, 404);
}

TEST_F(TrasyHistoriiZapisane, ADamagedRunFileIs500) {
  // Cuts the saved run's file down to an unfinished JSON object. The temporary stream closes at
  // the end of this statement, so the handler reads the new content.
  std::ofstream(tmp_.sciezka() / "historia" / (ID + ".json"), std::ios::binary | std::ios::trunc) << "{";
  const Odpowiedz o = obsluz_wynik_historii(t_.k, "/api/historia/wynik?id=" + ID);
  EXPECT_EQ(o.status, 500);
  EXPECT_EQ(o.cialo, R"({"blad": "zapis w historii jest uszkodzony"})");
}

}  // namespace
}  // namespace wira::shell

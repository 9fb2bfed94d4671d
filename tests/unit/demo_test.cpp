// The demo register and the choice between live and demo operations.
#include "register/demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "register/licznik.h"
#include "register/operacje.h"
#include "register/wlasciciele.h"
#include "rules/nrb.h"
#include "support/srodowisko.h"

namespace wira {
namespace {

using testing::ElementsAre;
using testing::Pair;

bool rowne(const StanLicznika& a, const StanLicznika& b) {
  return a.zapytania == b.zapytania && a.checki == b.checki && a.konta == b.konta && a.z_cache == b.z_cache &&
         a.limit_wyczerpany == b.limit_wyczerpany;
}

// The table's holders are checked where they matter, in the demo run's documents;
// its accounts must pass the checksum, or the run would never ask about them.
TEST(Demo, TableAccountsPassTheChecksum) {
  ASSERT_FALSE(MOCK_DB.empty());
  for (const auto& [nrb, podmioty] : MOCK_DB) EXPECT_TRUE(nrb_poprawny(nrb)) << nrb;
}

TEST(Demo, SearchAnswersEveryAccountWithoutTouchingCachesOrCounters) {
  std::vector<std::pair<std::string, int>> postepy;
  std::vector<double> czekania;
  const StanLicznika przed = LICZNIK_API.kopia();
  const std::size_t cache_przed = CACHE.rozmiar();
  const WynikWyszukiwania w = pobierz_wlascicieli_demo(
      {"38101010100000001234567890", "74116022020000000155667788", "61109010140000071219812874", "123"},
      "nie-data", [&](const std::string& k, int p) { postepy.emplace_back(k, p); },
      [&](double s) { czekania.push_back(s); });
  EXPECT_FALSE(w.blad);
  EXPECT_THAT(postepy, ElementsAre(Pair("Tryb demo - bez zapytań do API", 80)));
  EXPECT_THAT(czekania, ElementsAre(0.6));
  ASSERT_EQ(w.odpowiedz.size(), 4u);
  const RekordWykazu& abc = w.odpowiedz.at("38101010100000001234567890");
  EXPECT_EQ(abc.request_id, "DEMO-567890");
  ASSERT_EQ(abc.podmioty.size(), 1u);
  EXPECT_EQ(abc.podmioty[0].nip, "5250001121");
  EXPECT_TRUE(w.odpowiedz.at("74116022020000000155667788").podmioty.empty());
  EXPECT_EQ(w.odpowiedz.at("74116022020000000155667788").request_id, "DEMO-667788");
  EXPECT_TRUE(w.odpowiedz.at("61109010140000071219812874").podmioty.empty());
  EXPECT_EQ(w.odpowiedz.at("123").request_id, "DEMO-123");
  EXPECT_TRUE(rowne(przed, LICZNIK_API.kopia()));
  EXPECT_EQ(CACHE.rozmiar(), cache_przed);
}

TEST(Demo, RequestIdTakesSixCharactersNotBytes) {
  const WynikWyszukiwania w = pobierz_wlascicieli_demo({"12ąęśćżź"}, "", {}, [](double) {});
  EXPECT_EQ(w.odpowiedz.at("12ąęśćżź").request_id, "DEMO-ąęśćżź");
}

TEST(Demo, EmptySearchStillReportsAndReallyWaits) {
  std::vector<int> procenty;
  const auto start = std::chrono::steady_clock::now();
  const WynikWyszukiwania w =
      pobierz_wlascicieli_demo({}, "2026-01-01", [&](const std::string&, int p) { procenty.push_back(p); });
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  EXPECT_TRUE(w.odpowiedz.empty());
  EXPECT_FALSE(w.blad);
  EXPECT_THAT(procenty, ElementsAre(80));
}

TEST(Demo, CheckComparesNipAsExactText) {
  const struct {
    std::string nip, nrb, odpowiedz;
  } przypadki[] = {
      {"5250001121", "38101010100000001234567890", "TAK"},
      {"5250001121", "05102030400000009876543210", "NIE"},
      {"7777777777", "05102030400000009876543210", "TAK"},
      {"9999999999", "74105014451000009011223344", "TAK"},
      {"9999999998", "74105014451000009011223344", "NIE"},
      {" 5250001121", "38101010100000001234567890", "NIE"},
      {"", "74116022020000000155667788", "NIE"},
      {"5250001121", "74116022020000000155667788", "NIE"},
      {"5250001121", "61109010140000071219812874", "NIE"},
  };
  const StanLicznika przed = LICZNIK_API.kopia();
  const std::size_t cache_przed = CACHE_CHECK.rozmiar();
  for (const auto& p : przypadki) {
    const WynikSprawdzenia w = sprawdz_nip_konto_demo(p.nip, p.nrb, "2026-01-01");
    EXPECT_EQ(w.odpowiedz, p.odpowiedz) << p.nip << " " << p.nrb;
    EXPECT_FALSE(w.blad) << p.nip << " " << p.nrb;
  }
  EXPECT_TRUE(rowne(przed, LICZNIK_API.kopia()));
  EXPECT_EQ(CACHE_CHECK.rozmiar(), cache_przed);
}

TEST(Operacje, DemoOperationsNeverReachTheNetwork) {
  const OperacjeRejestru o = operacje_demo();
  EXPECT_TRUE(o.demo);
  const auto start = std::chrono::steady_clock::now();
  o.pauza(5.0);  // the pause after a NIP check does nothing in demo mode
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(o.sprawdz_nip_konto("5250001121", "38101010100000001234567890", "").odpowiedz, "TAK");
  const WynikWyszukiwania w = o.pobierz_wlascicieli({"05102030400000009876543210"}, "", {});
  EXPECT_EQ(w.odpowiedz.at("05102030400000009876543210").request_id, "DEMO-543210");
  EXPECT_TRUE(rowne(o.licznik(), LICZNIK_API.kopia()));
}

TEST(Operacje, LiveOperationsAskTheRegister) {
  const OperacjeRejestru o = operacje_na_zywo();
  EXPECT_FALSE(o.demo);
  ASSERT_TRUE(o.pobierz_wlascicieli && o.sprawdz_nip_konto && o.pauza && o.licznik);
  const auto start = std::chrono::steady_clock::now();
  o.pauza(0.2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  // An empty search sends nothing, so this stays on the machine.
  const WynikWyszukiwania w = o.pobierz_wlascicieli({}, "2026-01-01", {});
  EXPECT_TRUE(w.odpowiedz.empty());
  EXPECT_FALSE(w.blad);
}

TEST(Operacje, DemoModeFromWiraMock) {
  {
    test::ZmiennaSrodowiska z("WIRA_MOCK", "1");
    EXPECT_TRUE(tryb_demo_ze_srodowiska());
  }
  {
    test::ZmiennaSrodowiska z("WIRA_MOCK", "");
    EXPECT_FALSE(tryb_demo_ze_srodowiska());
  }
  {
    test::ZmiennaSrodowiska z("WIRA_MOCK", std::nullopt);
    EXPECT_FALSE(tryb_demo_ze_srodowiska());
  }
}

TEST(Operacje, ProcessChoiceIsMadeOnce) {
  const bool demo = tryb_demo_ze_srodowiska();
  const OperacjeRejestru& pierwsze = operacje_procesu();
  EXPECT_EQ(pierwsze.demo, demo);
  test::ZmiennaSrodowiska z("WIRA_MOCK", demo ? "" : "tak");
  EXPECT_EQ(&operacje_procesu(), &pierwsze);
  EXPECT_EQ(operacje_procesu().demo, demo);
}

}  // namespace
}  // namespace wira

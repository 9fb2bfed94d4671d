// The demo register: its table, its search and its check.
#include "register/demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "rules/nrb.h"

namespace wira {
namespace {

using testing::ElementsAre;
using testing::Pair;

// The table's holders are checked where they matter, in the demo run's documents;
// its accounts must pass the checksum, or the run would never ask about them.
TEST(Demo, TableAccountsPassTheChecksum) {
  // An empty table would let the loop below pass without checking one account.
  ASSERT_FALSE(MOCK_DB.empty());
  for (const auto& [nrb, podmioty] : MOCK_DB) EXPECT_TRUE(nrb_poprawny(nrb)) << nrb;
}

// One record comes back per account asked about, even for "123", which is no full account number,
// and the unreadable date does not fail the search.
TEST(Demo, SearchAnswersEveryAccount) {
  std::vector<std::pair<std::string, int>> postepy;
  std::vector<double> czekania;
  const WynikWyszukiwania w = pobierz_wlascicieli_demo(
      {"38101010100000001234567890", "74116022020000000155667788", "61109010140000071219812874", "123"},
      "nie-data", [&](const std::string& k, int p) { postepy.emplace_back(k, p); },
      [&](double s) { czekania.push_back(s); });
  EXPECT_TRUE(w.stan.ok());
  EXPECT_THAT(postepy, ElementsAre(Pair("Tryb demo - bez zapytań do API", 80)));
  // The wait goes to the passed callback in seconds, so this test records 0.6 without sleeping.
  EXPECT_THAT(czekania, ElementsAre(0.6));
  ASSERT_EQ(w.rekordy.size(), 4u);
  const RekordWykazu& abc = w.rekordy.at("38101010100000001234567890");
  // The id ends in the last six characters of the account; a shorter one, such as "123" below, is
  // used whole.
  EXPECT_EQ(abc.request_id, "DEMO-567890");
  ASSERT_EQ(abc.podmioty.size(), 1u);
  EXPECT_EQ(abc.podmioty[0].nip, "5250001121");
  EXPECT_TRUE(w.rekordy.at("74116022020000000155667788").podmioty.empty());
  EXPECT_EQ(w.rekordy.at("74116022020000000155667788").request_id, "DEMO-667788");
  EXPECT_TRUE(w.rekordy.at("61109010140000071219812874").podmioty.empty());
  EXPECT_EQ(w.rekordy.at("123").request_id, "DEMO-123");
}

TEST(Demo, RequestIdTakesSixCharactersNotBytes) {
  // The six Polish letters take two bytes each in UTF-8, so cutting six bytes would leave only
  // "ćżź".
  const WynikWyszukiwania w = pobierz_wlascicieli_demo({"12ąęśćżź"}, "", {}, [](double) {});
  EXPECT_EQ(w.rekordy.at("12ąęśćżź").request_id, "DEMO-ąęśćżź");
}

TEST(Demo, EmptySearchStillReportsAndReallyWaits) {
  std::vector<int> procenty;
  const auto start = std::chrono::steady_clock::now();
  // No wait callback is given here, so the default one must really pause.
  const WynikWyszukiwania w =
      pobierz_wlascicieli_demo({}, "2026-01-01", [&](const std::string&, int p) { procenty.push_back(p); });
  // Only a lower bound is checked, because a sleep may last longer than asked.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  EXPECT_TRUE(w.rekordy.empty());
  EXPECT_TRUE(w.stan.ok());
  EXPECT_THAT(procenty, ElementsAre(80));
}

// The NIP is neither trimmed nor normalised: "5250001121" matches its account, while the same
// digits after a space give NIE. An account without holders gives NIE for any NIP tried here, the
// empty one included.
TEST(Demo, CheckComparesNipAsExactText) {
  const struct {
    std::string nip, nrb, przypisanie;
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
  for (const auto& p : przypadki) {
    const WynikSprawdzenia w = sprawdz_nip_konto_demo(p.nip, p.nrb, "2026-01-01");
    // Stops before the result is dereferenced if the check returned an error instead of an answer.
    ASSERT_TRUE(w.ok()) << p.nip << " " << p.nrb;
    EXPECT_EQ(*w, p.przypisanie) << p.nip << " " << p.nrb;
  }
}

}  // namespace
}  // namespace wira

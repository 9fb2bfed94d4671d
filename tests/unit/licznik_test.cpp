// The register counters: what each event adds, the quota flag that stays, and
// the counters' JSON as the page and the result document show it.
#include "register/licznik.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace wira {
namespace {

TEST(LicznikApi, EachEventCountsInItsOwnCounter) {
  LicznikApi l;
  l.dodaj_zapytanie(30);
  l.dodaj_zapytanie(5);
  l.dodaj_check();
  l.dodaj_z_cache();
  l.dodaj_z_cache(3);
  const StanLicznika s = l.kopia();
  EXPECT_EQ(s.zapytania, 2);
  EXPECT_EQ(s.konta, 35);
  EXPECT_EQ(s.checki, 1);
  EXPECT_EQ(s.z_cache, 4);
  EXPECT_FALSE(s.limit_wyczerpany);
}

TEST(LicznikApi, TheQuotaFlagOnceSetStaysSet) {
  LicznikApi l;
  l.ustaw_limit();
  l.dodaj_zapytanie(1);
  EXPECT_TRUE(l.kopia().limit_wyczerpany);
  l.ustaw_limit();
  EXPECT_TRUE(l.kopia().limit_wyczerpany);
}

TEST(LicznikApi, ConcurrentEventsAreAllCounted) {
  LicznikApi l;
  std::vector<std::thread> watki;
  for (int w = 0; w < 4; ++w)
    watki.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        l.dodaj_zapytanie(2);
        l.dodaj_check();
      }
    });
  for (auto& w : watki) w.join();
  const StanLicznika s = l.kopia();
  EXPECT_EQ(s.zapytania, 4000);
  EXPECT_EQ(s.konta, 8000);
  EXPECT_EQ(s.checki, 4000);
}

TEST(LicznikApi, JsonHasTheMembersInTheirOrder) {
  const StanLicznika s{1, 2, 3, 4, true};
  EXPECT_EQ(licznik_json(s).dump(),
            R"({"zapytania":1,"checki":2,"konta":3,"z_cache":4,"limit_wyczerpany":true})");
}

}  // namespace
}  // namespace wira

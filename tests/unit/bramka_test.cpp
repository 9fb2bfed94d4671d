// The pacing gate: callers on many threads take turns, one request at a time,
// each starting at least the gap after the previous one ended.
#include "register/bramka.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace wira {
namespace {

using Zegar = BramkaRejestru::Zegar;
using namespace std::chrono_literals;

struct Odcinek {
  Zegar::time_point od, koniec;
};

TEST(BramkaRejestru, ConcurrentCallersNeverOverlapAndKeepTheGap) {
  const auto ODSTEP = 40ms;
  BramkaRejestru bramka(ODSTEP);
  std::mutex m;
  std::vector<Odcinek> odcinki;
  std::vector<std::thread> watki;
  for (int w = 0; w < 4; ++w) {
    watki.emplace_back([&] {
      for (int i = 0; i < 3; ++i) {
        const WynikApi wynik = bramka.przepusc([&] {
          const Zegar::time_point od = Zegar::now();
          std::this_thread::sleep_for(5ms);
          std::lock_guard b(m);
          odcinki.push_back({od, Zegar::now()});
          return WynikApi{nlohmann::json(i)};
        });
        ASSERT_TRUE(wynik.body.ok());
        EXPECT_EQ(*wynik.body, nlohmann::json(i));  // each caller gets its own outcome
      }
    });
  }
  for (auto& w : watki) w.join();
  ASSERT_EQ(odcinki.size(), 12u);
  std::sort(odcinki.begin(), odcinki.end(), [](const Odcinek& a, const Odcinek& b) { return a.od < b.od; });
  for (std::size_t i = 1; i < odcinki.size(); ++i)
    EXPECT_GE(odcinki[i].od - odcinki[i - 1].koniec, ODSTEP) << "request " << i;
}

TEST(BramkaRejestru, AFailingRequestPassesTheTurnOn) {
  BramkaRejestru bramka(1ms);
  EXPECT_THROW(bramka.przepusc([]() -> WynikApi { throw std::runtime_error("x"); }), std::runtime_error);
  const WynikApi po_bledzie = bramka.przepusc([] { return WynikApi{blad("blad")}; });
  ASSERT_FALSE(po_bledzie.body.ok());
  EXPECT_EQ(po_bledzie.body.blad(), "blad");
}

}  // namespace
}  // namespace wira

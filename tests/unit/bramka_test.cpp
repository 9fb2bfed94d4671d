// The pacing gate: callers on many threads take turns, one request at a time,
// each starting at least the gap after the previous one ended; gates that
// share a lock file (as the processes of one data directory do) take turns as one.
#include "register/bramka.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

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
        const Wynik<nlohmann::json> wynik = bramka.przepusc([&] {
          const Zegar::time_point od = Zegar::now();
          std::this_thread::sleep_for(5ms);
          std::lock_guard b(m);
          odcinki.push_back({od, Zegar::now()});
          return Wynik<nlohmann::json>{nlohmann::json(i)};
        });
        ASSERT_TRUE(wynik.ok());
        EXPECT_EQ(*wynik, nlohmann::json(i));  // each caller gets its own outcome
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
  EXPECT_THROW((void)bramka.przepusc([]() -> Wynik<nlohmann::json> { throw std::runtime_error("x"); }),
               std::runtime_error);
  const Wynik<nlohmann::json> po_bledzie =
      bramka.przepusc([] { return Wynik<nlohmann::json>{blad("blad")}; });
  ASSERT_FALSE(po_bledzie.ok());
  EXPECT_EQ(po_bledzie.blad(), "blad");
}

// Four callers on each of two gates that share one file, as two processes do;
// each gate has its own clock of its last request, so only the file keeps them apart.
TEST(BramkaRejestru, GatesSharingAFileNeverOverlapAndKeepTheGapFromEachOthersRequests) {
  const auto ODSTEP = 40ms;
  test::KatalogTymczasowy tmp;
  BramkaRejestru pierwsza(ODSTEP), druga(ODSTEP);
  pierwsza.dziel_z_procesami(tmp.sciezka() / "bramka.lock");
  druga.dziel_z_procesami(tmp.sciezka() / "bramka.lock");
  std::mutex m;
  std::vector<Odcinek> odcinki;
  std::vector<std::thread> watki;
  for (int w = 0; w < 8; ++w) {
    BramkaRejestru* bramka = w % 2 ? &druga : &pierwsza;
    watki.emplace_back([&, bramka] {
      for (int i = 0; i < 2; ++i) {
        const Wynik<nlohmann::json> wynik = bramka->przepusc([&] {
          const Zegar::time_point od = Zegar::now();
          std::this_thread::sleep_for(5ms);
          std::lock_guard b(m);
          odcinki.push_back({od, Zegar::now()});
          return Wynik<nlohmann::json>{nlohmann::json(i)};
        });
        EXPECT_TRUE(wynik.ok());
      }
    });
  }
  for (auto& w : watki) w.join();
  ASSERT_EQ(odcinki.size(), 16u);
  std::sort(odcinki.begin(), odcinki.end(), [](const Odcinek& a, const Odcinek& b) { return a.od < b.od; });
  // The file keeps the wall clock, which may be slewed against the steady one by a few parts in 10,000.
  for (std::size_t i = 1; i < odcinki.size(); ++i)
    EXPECT_GE(odcinki[i].od - odcinki[i - 1].koniec, ODSTEP - 1ms) << "request " << i;
}

TEST(BramkaRejestru, AGateWhoseFileCannotBeMadePacesItsOwnRequestsAndSaysSoOnce) {
  test::KatalogTymczasowy tmp;
  std::ofstream(tmp.sciezka() / "plik") << "w drodze";
  BramkaRejestru bramka(30ms);
  bramka.dziel_z_procesami(tmp.sciezka() / "plik" / "bramka.lock");
  testing::internal::CaptureStderr();
  std::vector<Odcinek> odcinki;
  for (int i = 0; i < 3; ++i) {
    const Wynik<nlohmann::json> w = bramka.przepusc([&] {
      odcinki.push_back({Zegar::now(), Zegar::now()});
      return Wynik<nlohmann::json>{nlohmann::json(i)};
    });
    EXPECT_TRUE(w.ok());
  }
  const std::string bledy = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(bledy.begin(), bledy.end(), '\n'), 1) << bledy;
  EXPECT_NE(bledy.find("bramka.lock"), std::string::npos) << bledy;
  for (std::size_t i = 1; i < odcinki.size(); ++i) EXPECT_GE(odcinki[i].od - odcinki[i - 1].koniec, 30ms);
}

}  // namespace
}  // namespace wira

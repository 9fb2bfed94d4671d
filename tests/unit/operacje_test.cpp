// The demo operations and the process's one choice between live and demo.
#include "register/operacje.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/srodowisko.h"

namespace wira {
namespace {

TEST(Operacje, DemoOperationsNeverReachTheNetwork) {
  const OperacjeRejestru o = operacje_demo();
  EXPECT_TRUE(o.demo);
  const auto start = std::chrono::steady_clock::now();
  o.pauza(5.0);  // the pause after a NIP check does nothing in demo mode
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(o.sprawdz_nip_konto("5250001121", "38101010100000001234567890", "").wartosc(), "TAK");
  const WynikWyszukiwania w = o.pobierz_wlascicieli({"05102030400000009876543210"}, "", {});
  EXPECT_EQ(w.rekordy.at("05102030400000009876543210").request_id, "DEMO-543210");
  const StanLicznika licznik = o.licznik();
  EXPECT_EQ(licznik.zapytania + licznik.checki + licznik.konta + licznik.z_cache, 0);
  EXPECT_FALSE(licznik.limit_wyczerpany);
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

}  // namespace
}  // namespace wira

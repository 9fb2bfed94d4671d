// The flat file's hash chain against chains computed once with Python's hashlib.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plik_plaski/lancuch.h"
#include "support/fixture_bajty.h"

namespace wira::plik_plaski {
namespace {

TEST(LancuchPlikuPlaskiego, MatchesAnIndependentComputation) {
  const auto przypadki =
      nlohmann::json::parse(test::wczytaj_plik(test::fixture("plik_plaski/lancuchy.json")));
  ASSERT_GE(przypadki.size(), 5u);
  for (const auto& p : przypadki) {
    const std::string data = p["data"], nip = p["nip"], konto = p["konto"];
    const int rundy = p["rundy"];
    EXPECT_EQ(do_hex(skrot_pary(data, nip, konto, rundy)), p["skrot"].get<std::string>())
        << data << " " << nip << " " << konto << " rounds " << rundy;
  }
}

TEST(LancuchPlikuPlaskiego, HexRoundTripsAndRejectsUpperCase) {
  const std::string hex = "00ff10ab";
  std::uint8_t b[4];
  ASSERT_TRUE(z_hex(hex, b));
  EXPECT_EQ(b[1], 0xff);
  char z_powrotem[8];
  do_hex(b, 4, z_powrotem);
  EXPECT_EQ(std::string(z_powrotem, 8), hex);
  for (const char* zly : {"00FF10ab", "00ff10ag", "00ff10a"}) EXPECT_FALSE(z_hex(zly, b)) << zly;
}

}  // namespace
}  // namespace wira::plik_plaski

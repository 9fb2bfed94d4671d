// The flat file's hash chain against chains computed once with Python's hashlib.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plik_plaski/lancuch.h"
#include "support/fixture_bajty.h"

namespace wira::plik_plaski {
namespace {

// Each case brings its own number of rounds, so the chain is checked at the lengths listed in the
// fixture.
TEST(LancuchPlikuPlaskiego, MatchesAnIndependentComputation) {
  const auto przypadki =
      nlohmann::json::parse(test::wczytaj_plik(test::fixture("plik_plaski/lancuchy.json")));
  // Without this a fixture with an empty list would pass, as the loop would compare nothing.
  ASSERT_GE(przypadki.size(), 5u);
  for (const auto& p : przypadki) {
    const std::string data = p["data"], nip = p["nip"], konto = p["konto"];
    const int rundy = p["rundy"];
    EXPECT_EQ(do_hex(skrot_pary(data, nip, konto, rundy)), p["skrot"].get<std::string>())
        << data << " " << nip << " " << konto << " rounds " << rundy;
  }
}

// The ministry's published vectors: a pair, and a NIP with the candidate the
// mask XX12406960YYYXXXXXXXXXXXXX makes of account 71124069606666000007118600.
TEST(LancuchPlikuPlaskiego, MatchesThePublishedVectors) {
  // In the second pair the bank's digits 12406960 and the three digits 666 come from the account,
  // while the check digits and the rest stay as the letter X. The hash takes that text as it
  // stands, letters included.
  struct Przypadek {
    const char* nip;
    const char* konto;
    const char* skrot;
  } przypadki[] = {
      {"5512393471", "51195000012006007341830002",
       "140bebae8e72c6d3bbe805244870e3cb72f8408d6c6ea0eaa012347aaa686f3c"
       "94e63ff4e3fb3dd1297aa0337a03375deef687fbffca36ca5fffb1ed0d142774"},
      {"7740001454", "XX12406960666XXXXXXXXXXXXX",
       "db387083c45fa318d4c7a13a7d7e1375d0ec0d4fe49479578574fd82b5408b80"
       "382bc7e9abbe561e07a05f0915419fbf53e4674491edea63f1573702504b4487"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(do_hex(skrot_pary("20240725", p.nip, p.konto, 5000)), p.skrot) << p.nip << " " << p.konto;
}

TEST(LancuchPlikuPlaskiego, HexRoundTripsAndRejectsUpperCase) {
  const std::string hex = "00ff10ab";
  std::uint8_t b[4];
  ASSERT_TRUE(z_hex(hex, b));
  EXPECT_EQ(b[1], 0xff);
  // There is no room for a terminating zero: four bytes give exactly eight characters, hence the
  // explicit length when the string is built.
  char z_powrotem[8];
  do_hex(b, 4, z_powrotem);
  EXPECT_EQ(std::string(z_powrotem, 8), hex);
  // The three are refused for different reasons: capital letters, "g" as no hex digit, and an odd
  // length of seven.
  for (const char* zly : {"00FF10ab", "00ff10ag", "00ff10a"}) EXPECT_FALSE(z_hex(zly, b)) << zly;
}

}  // namespace
}  // namespace wira::plik_plaski

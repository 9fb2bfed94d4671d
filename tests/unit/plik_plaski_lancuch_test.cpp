// The flat file's hash chain against chains computed once with Python's
// hashlib, and the candidates masks make of accounts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plik_plaski/lancuch.h"
#include "plik_plaski/maski.h"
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

TEST(MaskiPlikuPlaskiego, CandidateTakesTheAccountsDigitsAtY) {
  struct Przypadek {
    const char* maska;
    const char* konto;
    const char* kandydat;
  } przypadki[] = {
      // Y copies the digit; X stays the letter X, the check digits included.
      {"XX10100055YYYXXXXXXXXXXXXX", "27101000551234567890123456", "XX10100055123XXXXXXXXXXXXX"},
      {"XX10100055YYYYYYYYYYYYYYYY", "27101000551234567890123456", "XX101000551234567890123456"},
      // Digits written in the mask stay as they are.
      {"XX1010005598YYYXXXXXXXXXXX", "27101000551234567890123456", "XX1010005598345XXXXXXXXXXX"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(kandydat_z_maski(p.maska, p.konto), p.kandydat) << p.maska;
}

TEST(MaskiPlikuPlaskiego, ShapeAndSortCode) {
  EXPECT_EQ(numer_banku("XX10100055YYYXXXXXXXXXXXXX"), "10100055");
  EXPECT_TRUE(poprawna_maska("XX10100055YYYXXXXXXXXXXXXX"));
  EXPECT_FALSE(poprawna_maska("XX10100055YYYXXXXXXXXXXXX"));   // 25 characters
  EXPECT_FALSE(poprawna_maska("XX1010X055YYYXXXXXXXXXXXXX"));  // a letter in the sort code
}

}  // namespace
}  // namespace wira::plik_plaski

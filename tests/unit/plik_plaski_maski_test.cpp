// The flat file's masks: their shape, and the candidates they make of accounts.
#include <gtest/gtest.h>

#include <string>

#include "plik_plaski/maski.h"

namespace wira::plik_plaski {
namespace {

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

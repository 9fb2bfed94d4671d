// The flat file's masks: their shape, the candidates they make of accounts,
// and the accounts outside a mask's range, to which it does not apply.
#include "plik_plaski/maski.h"

#include <gtest/gtest.h>

#include <string>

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
      // The published vector's mask and account.
      {"XX12406960YYYXXXXXXXXXXXXX", "71124069606666000007118600", "XX12406960666XXXXXXXXXXXXX"},
      // Digits written in the mask outside the sort code: the account has the same there.
      {"XX1010005512YYYXXXXXXXXXXX", "27101000551234567890123456", "XX1010005512345XXXXXXXXXXX"},
      {"XX10201026XXXXXXXXXX2011XX", "61102010260000000000201155", "XX10201026XXXXXXXXXX2011XX"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(kandydat_z_maski(p.maska, p.konto), p.kandydat) << p.maska;
}

// Copying the mask's digit instead would make the candidate of an account in
// the range, and the day's hash of that candidate would confirm this account.
TEST(MaskiPlikuPlaskiego, DoesNotApplyToAnAccountOutsideItsRange) {
  struct Przypadek {
    const char* maska;
    const char* konto;
    const char* opis;
  } przypadki[] = {
      {"XX10201026XXXXXXXXXX2011XX", "61102010260000002279999911", "every fixed digit differs"},
      {"XX10201026XXXXXXXXXX2011XX", "61102010260000000000201255", "one fixed digit differs"},
      {"XX1010005598YYYXXXXXXXXXXX", "27101000551234567890123456", "fixed digits before the Y"},
      {"XX10100055YYYXXXXXXXXXXXXX", "27101000561234567890123456", "another sort code"},
      {"XX10100055YYYXXXXXXXXXXXXX", "2710100055123456789012345", "an account of 25 digits"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(kandydat_z_maski(p.maska, p.konto), std::nullopt) << p.opis;
}

TEST(MaskiPlikuPlaskiego, ShapeAndSortCode) {
  EXPECT_EQ(numer_banku("XX10100055YYYXXXXXXXXXXXXX"), "10100055");
  EXPECT_TRUE(poprawna_maska("XX10100055YYYXXXXXXXXXXXXX"));
  EXPECT_FALSE(poprawna_maska("XX10100055YYYXXXXXXXXXXXX"));   // 25 characters
  EXPECT_FALSE(poprawna_maska("XX1010X055YYYXXXXXXXXXXXXX"));  // a letter in the sort code
}

}  // namespace
}  // namespace wira::plik_plaski

// Which transfers keep the order date and address for the ZAW-NR list.
#include "engine/dane_zaw_nr.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

// Puts transfers through zostaw_dane_zaw_nr and checks kwota_prosta, the parser for plain amounts.
// For each table row the address and order date are filled in, the call is made, and both must
// then survive or be emptied together. The outcome must also match what moze_wymagac_zaw_nr
// answers for the same transfer.
struct Przypadek {
  const char* status;
  const char* nip_check;
  const char* kwota;
  bool zostaja;
};

TEST(DaneZawNr, OnlyUnconfirmedAccountsAboveTheThresholdKeepDateAndAddress) {
  // The limit itself is excluded: 15000.00 loses the data and 15000.01 keeps it. An empty amount
  // keeps it as well.
  const Przypadek przypadki[] = {
      {"BRAK_W_WYKAZIE", "", "15000.01", true},
      {"BRAK_W_WYKAZIE", "", "15000.00", false},
      {"BRAK_W_WYKAZIE", "", "640.00", false},
      {"BRAK_W_WYKAZIE", "", "20000,00", true},
      {"BRAK_W_WYKAZIE", "", "20 000,00 PLN", true},  // not plain: the page decides
      {"BRAK_W_WYKAZIE", "", "", true},
      {"NIEZGODNY", "NIE", "18450.00", true},
      {"NIEZGODNY", "", "18450.00", false},  // a name mismatch on a listed account
      {"NIEZGODNY", "TAK", "18450.00", false},
      {"DO_SPRAWDZENIA", "", "18450.00", false},
      {"ZGODNY", "", "99999.00", false},
      {"BLEDNY_NRB", "", "99999.00", false},
  };
  for (const auto& c : przypadki) {
    Przelew p;
    p.status = c.status;
    p.nip_check = c.nip_check;
    p.kwota = c.kwota;
    p.rzadkie.zmien().z_pliku.adres = "UL. KRÓTKA 2, 00-950 WARSZAWA";
    p.rzadkie.zmien().z_pliku.data_zlecenia = "2026-12-21";
    zostaw_dane_zaw_nr(p);
    const std::string opis = std::string(c.status) + " / " + c.nip_check + " / " + c.kwota;
    EXPECT_EQ(moze_wymagac_zaw_nr(p), c.zostaja) << opis;
    EXPECT_EQ(!p.rzadkie->z_pliku.adres.empty(), c.zostaja) << opis;
    EXPECT_EQ(!p.rzadkie->z_pliku.data_zlecenia.empty(), c.zostaja) << opis;
  }
}

TEST(DaneZawNr, PlainAmounts) {
  EXPECT_DOUBLE_EQ(kwota_prosta("12561.92"), 12561.92);
  EXPECT_DOUBLE_EQ(kwota_prosta("980,5"), 980.5);
  EXPECT_DOUBLE_EQ(kwota_prosta("640"), 640.0);
  // A negative result means the text is no plain amount, so only the sign is checked. The inner
  // space alone is enough to reject "20 000".
  for (const char* zla : {"", "abc", "-5", "1.2.3", "20 000", "15000 zł"})
    EXPECT_LT(kwota_prosta(zla), 0.0) << zla;
}

}  // namespace
}  // namespace wira

// The address test of Elixir-0 name segments: postal codes, street words, house numbers.
#include <gtest/gtest.h>

#include <string>

#include "readers/elixir.h"
#include "text/utf8.h"

namespace wira::readers {
namespace {

TEST(WygladaNaAdres, ThreeTests) {
  const struct {
    std::u32string segment;
    bool adres;
  } przypadki[] = {
      // Postal code, anywhere, any decimal digits.
      {U"00-950 MIASTO", true},
      {U"SKRYTKA POCZTOWA W MIEŚCIE 00-950", true},
      {U"TEL. 22-123-45-67 CAŁODOBOWO CZYNNE", true},
      {U"١٢-٣٤٥ MIASTO BARDZO DŁUGIE", true},
      {U"00–950 MIASTO BARDZO DŁUGIE", false},  // en dash
      {U"0-950 MIASTO BARDZO DŁUGIE", false},
      {U"00-95 MIASTO BARDZO DŁUGIE", false},
      {U"00 950 MIASTO BARDZO DŁUGIE", false},
      {U"²²-950 MIASTO BARDZO DŁUGIE", false},
      // Street words at the start, not followed by a word character.
      {U"UL. LIPOWA", true},
      {U"UL LIPOWA", true},
      {U"ul. lipowa", true},
      {U"PL. WOLNOŚCI", true},
      {U"OS. SŁONECZNE", true},
      {U"ULICA DŁUGA", true},
      {U"OSIEDLE", true},
      {U"PL", true},
      {U"al.Jerozolimskie", true},
      {U"UL-LIPOWA", true},
      {U"ULA", false},
      {U"ULICZNA", false},
      {U"OSIEDLOWA", false},
      {U"PLAC WOLNOŚCI", false},
      {U"ALEJE", false},
      {U"UL_X", false},
      {U"UL1", false},
      {U"ULŁ", false},
      {U"UL²", false},
      {U" UL. LIPOWA", false},
      // Short, with a house number as a word of its own.
      {U"LIPOWA 5", true},
      {U"NR 5", true},
      {U"12A", true},
      {U"12a", true},
      {U"DŁUGA 12/4", true},
      {U"M.5", true},
      {U"FIRMA 2000", true},
      {U"123456789012345 789", true},  // 19 characters
      {U"12AB", false},
      {U"ETAP2", false},
      {U"5Ą", false},
      {U"5²", false},
      {U"POD LIPĄ", false},
      {U"1234567890123456 789", false},  // 20 characters
      {U"BIURO RACHUNKOWE NR 5", false},
      // Upper-casing first: ß grows to SS and so lengthens the text.
      {U"GROßE STRAßE 12345", false},  // 18 characters, 20 once upper-cased
      {U"GROßE STRASSE 123", true},    // 17, 18 once upper-cased
      {U"5ß", false},                  // 5SS
      {U"µ 5", true},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(wyglada_na_adres(p.segment), p.adres) << text::do_utf8(p.segment);
  }
}

}  // namespace
}  // namespace wira::readers

// NIP cleaning and checksum.
#include "rules/nip.h"

#include <array>

#include "rules/pomijany_znak.h"
#include "text/utf8.h"
#include "text/znaki.h"

namespace wira {

// Reduces a written identifier to bare digits and accepts it only if the checksum holds:
// nip_z_identyfikatora builds the candidate and leaves the verdict to nip_poprawny. For 1234563218
// the weighted sum is 6+10+21+8+15+24+15+12+7 = 118, and 118 mod 11 = 8, the tenth digit.
bool nip_poprawny(std::string_view nip) {
  static constexpr std::array<int, 9> WAGI = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  if (nip.size() != 10) return false;
  for (char z : nip)
    if (z < '0' || z > '9') return false;
  int suma = 0;
  for (std::size_t i = 0; i < WAGI.size(); ++i) suma += WAGI[i] * (nip[i] - '0');
  return suma % 11 == nip[9] - '0';  // a remainder of 10 matches no digit
}

std::string nip_z_identyfikatora(std::string_view identyfikator) {
  // The prefix may follow leading whitespace: trim that first.
  const std::string_view t = text::przytnij_widok(identyfikator);
  std::string cyfry;
  std::size_t i = 0;
  if (t.size() >= 2 && (t[0] == 'P' || t[0] == 'p') && (t[1] == 'L' || t[1] == 'l')) i = 2;
  while (i < t.size()) {
    const std::size_t od = i;
    const char32_t z = text::znak_utf8(t, i);
    if (pomijany_znak(z)) continue;
    // ASCII letters get past this test and are refused by nip_poprawny; an eleventh kept character
    // ends the work at once.
    if (z > 0x7F || cyfry.size() == 10) return {};
    cyfry.append(t.substr(od, i - od));
  }
  return nip_poprawny(cyfry) ? cyfry : std::string();
}

}  // namespace wira

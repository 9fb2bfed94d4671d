// Character classes on ICU's character data; the whitespace set is a fixed list
// because no library property matches it.
#include "text/znaki.h"

#include <unicode/uchar.h>

#include "text/utf8.h"

namespace wira::text {

bool bialy(char32_t z) {
  if (z <= 0x20) return (z >= 0x09 && z <= 0x0D) || (z >= 0x1C && z <= 0x20);
  switch (z) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return z >= 0x2000 && z <= 0x200A;
  }
}

bool cyfra_dziesietna(char32_t z) {
  if (z < 0x80) return z >= '0' && z <= '9';
  return u_charType(static_cast<UChar32>(z)) == U_DECIMAL_DIGIT_NUMBER;
}

int wartosc_cyfry(char32_t z) {
  if (!cyfra_dziesietna(z)) return -1;
  if (z < 0x80) return static_cast<int>(z - '0');
  return u_charDigitValue(static_cast<UChar32>(z));
}

bool znak_slowa(char32_t z) {
  if (z < 0x80) {
    return (z >= 'a' && z <= 'z') || (z >= 'A' && z <= 'Z') || (z >= '0' && z <= '9') || z == '_';
  }
  switch (u_charType(static_cast<UChar32>(z))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

std::u32string_view przytnij(std::u32string_view t) {
  size_t poczatek = 0, koniec = t.size();
  while (poczatek < koniec && bialy(t[poczatek])) ++poczatek;
  while (koniec > poczatek && bialy(t[koniec - 1])) --koniec;
  return t.substr(poczatek, koniec - poczatek);
}

std::u32string przytnij(const std::u32string& t) { return std::u32string(przytnij(std::u32string_view(t))); }

std::string przytnij_utf8(std::string_view t) {
  const std::u32string znaki = z_utf8(t);
  return do_utf8(przytnij(std::u32string_view(znaki)));
}

bool pusty(std::u32string_view t) { return przytnij(t).empty(); }

bool pusty_utf8(std::string_view t) { return pusty(z_utf8(t)); }

}  // namespace wira::text

// Character classes on the generated Unicode tables; the whitespace set is a fixed
// list because no Unicode property matches it.
#include "text/znaki.h"

#include "text/tablice_unicode.h"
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
  return (unicode::rekord(z).cechy & unicode::CYFRA) != 0;
}

int wartosc_cyfry(char32_t z) {
  if (z < 0x80) return z >= '0' && z <= '9' ? static_cast<int>(z - '0') : -1;
  const unsigned cechy = unicode::rekord(z).cechy;
  if ((cechy & unicode::CYFRA) == 0) return -1;
  return static_cast<int>((cechy >> unicode::PRZESUNIECIE_CYFRY) & 0xF);
}

bool znak_slowa(char32_t z) {
  if (z < 0x80) {
    return (z >= 'a' && z <= 'z') || (z >= 'A' && z <= 'Z') || (z >= '0' && z <= '9') || z == '_';
  }
  return (unicode::rekord(z).cechy & unicode::SLOWO) != 0;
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

}  // namespace wira::text

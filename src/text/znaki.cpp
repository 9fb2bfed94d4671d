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

namespace {

bool ciag(unsigned char b) { return (b & 0xC0) == 0x80; }

// Position of the first code point that is not whitespace, or the size.
std::size_t pierwszy_niebialy(std::string_view t) {
  std::size_t poczatek = 0;
  while (poczatek < t.size()) {
    const auto c = static_cast<unsigned char>(t[poczatek]);
    if (c > 0x20 && c < 0x80) break;  // the common case: a visible ASCII character
    std::size_t za = poczatek;
    if (!bialy(znak_utf8(t, za))) break;
    poczatek = za;
  }
  return poczatek;
}

}  // namespace

std::string_view przytnij_widok(std::string_view t) {
  const std::size_t poczatek = pierwszy_niebialy(t);
  std::size_t koniec = t.size();
  while (koniec > poczatek) {
    const auto c = static_cast<unsigned char>(t[koniec - 1]);
    if (c > 0x20 && c < 0x80) break;
    // Back to the start of the last code point: at most three continuation bytes.
    std::size_t start = koniec - 1;
    while (start > poczatek && koniec - start < 4 && ciag(static_cast<unsigned char>(t[start]))) --start;
    std::size_t za = start;
    const char32_t z = znak_utf8(t, za);
    if (za != koniec || !bialy(z)) break;
    koniec = start;
  }
  return t.substr(poczatek, koniec - poczatek);
}

std::string przytnij_utf8(std::string_view t) { return std::string(przytnij_widok(t)); }

bool pusty(std::string_view t) { return pierwszy_niebialy(t) == t.size(); }

}  // namespace wira::text

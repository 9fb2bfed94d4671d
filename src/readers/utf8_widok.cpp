// UTF-8 views for the readers: decoding one code point in place, counting, and
// trimming on the text rules' whitespace set.
#include "readers/utf8_widok.h"

#include "text/znaki.h"

namespace wira::readers {
namespace {

bool ciag(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::size_t liczba_znakow(std::string_view t) {
  std::size_t n = 0;
  for (char c : t) n += !ciag(static_cast<unsigned char>(c));
  return n;
}

namespace {

// Position of the first code point that is not whitespace, or the size.
std::size_t pierwszy_niebialy(std::string_view t) {
  std::size_t poczatek = 0;
  while (poczatek < t.size()) {
    const auto c = static_cast<unsigned char>(t[poczatek]);
    if (c > 0x20 && c < 0x80) break;  // the common case: a visible ASCII character
    std::size_t za = poczatek;
    if (!text::bialy(znak_utf8(t, za))) break;
    poczatek = za;
  }
  return poczatek;
}

}  // namespace

bool pusty_widok(std::string_view t) { return pierwszy_niebialy(t) == t.size(); }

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
    if (za != koniec || !text::bialy(z)) break;
    koniec = start;
  }
  return t.substr(poczatek, koniec - poczatek);
}

}  // namespace wira::readers

// UTF-8 decoding and encoding, written by hand: strict validation must follow the
// Unicode standard's table of well-formed sequences exactly, byte for byte.
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace wira::text {
namespace {

constexpr char32_t ZASTEPCZY = 0xFFFD;

// Decodes one sequence at `i`; returns false when it is ill-formed.
bool jeden_znak(std::string_view b, size_t& i, char32_t& wynik) {
  const auto bajt = [&](size_t k) { return static_cast<unsigned char>(b[k]); };
  const unsigned char c = bajt(i);
  if (c < 0x80) {
    wynik = c;
    ++i;
    return true;
  }
  size_t dlugosc = 0;
  unsigned char min2 = 0x80, max2 = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    dlugosc = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    dlugosc = 3;
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    dlugosc = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return false;
  }
  if (i + dlugosc > b.size()) return false;
  char32_t kod = c & (0xFF >> (dlugosc + 1));
  for (size_t k = 1; k < dlugosc; ++k) {
    const unsigned char d = bajt(i + k);
    const unsigned char lo = k == 1 ? min2 : 0x80;
    const unsigned char hi = k == 1 ? max2 : 0xBF;
    if (d < lo || d > hi) return false;
    kod = (kod << 6) | (d & 0x3F);
  }
  i += dlugosc;
  wynik = kod;
  return true;
}

}  // namespace

char32_t znak_utf8(std::string_view tekst, std::size_t& i) {
  char32_t znak;
  if (jeden_znak(tekst, i, znak)) return znak;
  ++i;
  return ZASTEPCZY;
}

std::u32string z_utf8(std::string_view tekst) {
  std::u32string wynik;
  wynik.reserve(tekst.size());
  size_t i = 0;
  while (i < tekst.size()) wynik.push_back(znak_utf8(tekst, i));
  return wynik;
}

// Hot for uploads and request bodies, which are mostly ASCII: runs of ASCII are
// skipped sixteen bytes at a time.
bool poprawne_utf8(std::string_view bajty) {
  const size_t n = bajty.size();
  size_t i = 0;
  char32_t znak;
  while (i < n) {
    while (n - i >= 16) {
      std::uint64_t a, c;
      std::memcpy(&a, bajty.data() + i, 8);
      std::memcpy(&c, bajty.data() + i + 8, 8);
      if (((a | c) & 0x8080808080808080ULL) != 0) break;
      i += 16;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(bajty[i]) < 0x80) {
      ++i;
      continue;
    }
    if (!jeden_znak(bajty, i, znak)) return false;
  }
  return true;
}

std::size_t liczba_znakow(std::string_view tekst) {
  std::size_t n = 0;
  for (char c : tekst) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string do_utf8(std::u32string_view tekst) {
  std::string wynik;
  wynik.reserve(tekst.size());
  for (char32_t z : tekst) dopisz_utf8(wynik, z);
  return wynik;
}

}  // namespace wira::text

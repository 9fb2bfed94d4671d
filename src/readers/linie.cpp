// Line splitting, written by hand: the set of line ends is fixed and differs from
// every library's notion of a line.
#include "readers/linie.h"

namespace wira::readers {

namespace {

// Ordered so that ordinary text costs one comparison per character.
inline bool jest_koncem(char32_t z) {
  if (z > 0x1E) return z == 0x85 || z == 0x2028 || z == 0x2029;
  return (z >= 0x0A && z <= 0x0D) || z >= 0x1C;
}

}  // namespace

bool koniec_linii(char32_t z) { return jest_koncem(z); }

bool nastepna_linia(std::u32string_view tekst, std::size_t& pozycja, std::u32string_view& linia) {
  if (pozycja >= tekst.size()) return false;
  const char32_t* const poczatek = tekst.data();
  const char32_t* p = poczatek + pozycja;
  const char32_t* const kres = poczatek + tekst.size();
  // Blocks of eight with no line end are skipped without branching per character.
  while (kres - p >= 8) {
    bool zwykle = true;
    for (int k = 0; k < 8; ++k) zwykle &= p[k] > 0x1E && p[k] != 0x85 && (p[k] - 0x2028u) > 1u;
    if (!zwykle) break;
    p += 8;
  }
  while (p != kres && !jest_koncem(*p)) ++p;
  const std::size_t koniec = static_cast<std::size_t>(p - poczatek);
  linia = tekst.substr(pozycja, koniec - pozycja);
  pozycja = koniec;
  if (pozycja < tekst.size()) {
    const bool cr_lf = tekst[pozycja] == U'\r' && pozycja + 1 < tekst.size() && tekst[pozycja + 1] == U'\n';
    pozycja += cr_lf ? 2 : 1;
  }
  return true;
}

std::vector<std::u32string_view> podziel_linie(std::u32string_view tekst) {
  std::vector<std::u32string_view> linie;
  std::size_t pozycja = 0;
  std::u32string_view linia;
  while (nastepna_linia(tekst, pozycja, linia)) linie.push_back(linia);
  return linie;
}

}  // namespace wira::readers

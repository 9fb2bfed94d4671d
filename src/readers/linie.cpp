// Line splitting, written by hand: the set of line ends is fixed and differs from
// every library's notion of a line.
#include "readers/linie.h"

namespace wira::readers {

bool koniec_linii(char32_t z) {
  switch (z) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

bool nastepna_linia(std::u32string_view tekst, std::size_t& pozycja, std::u32string_view& linia) {
  if (pozycja >= tekst.size()) return false;
  std::size_t koniec = pozycja;
  while (koniec < tekst.size() && !koniec_linii(tekst[koniec])) ++koniec;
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

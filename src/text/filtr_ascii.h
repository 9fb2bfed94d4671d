// The pass that the cell-cleaning rules take over ASCII text, nearly every cell of
// every file: the bytes a rule keeps copied in one loop without branches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wira::text {

// Copies into `wynik` the bytes of `tekst` for which `zostaje(bajt)` holds (it is
// asked about every byte, its bit 7 cleared). False when `tekst` has a byte beyond
// ASCII; `wynik` then holds nothing of use and the caller takes its code-point path.
// `tekst` must not point into `wynik`.
template <typename Zostaje>
bool filtruj_ascii(std::string_view tekst, std::string& wynik, Zostaje&& zostaje) {
  wynik.resize(tekst.size());
  std::size_t ile = 0;
  unsigned char wysokie = 0;
  for (char z : tekst) {
    const auto b = static_cast<unsigned char>(z);
    wysokie |= b;
    wynik[ile] = z;
    ile += zostaje(static_cast<unsigned char>(b & 0x7F)) ? 1 : 0;
  }
  wynik.resize(ile);
  return wysokie < 0x80;
}

}  // namespace wira::text

// Line splitting shared by both readers: LF, VT, FF, CR, CR LF, FS, GS, RS, NEL,
// LS and PS end lines. The views point into the given text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace wira::readers {

std::vector<std::u32string_view> podziel_linie(std::u32string_view tekst);

// Whether the character ends a line (CR LF is handled by the splitter).
bool koniec_linii(char32_t z);

// One step of line splitting without building the list: sets `linia` to the line
// that starts at `pozycja` and moves `pozycja` past its line end; false when no
// line is left. Start with pozycja = 0.
bool nastepna_linia(std::u32string_view tekst, std::size_t& pozycja, std::u32string_view& linia);

}  // namespace wira::readers

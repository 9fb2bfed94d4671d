// Line splitting shared by both readers: LF, VT, FF, CR, CR LF, FS, GS, RS, NEL,
// LS and PS end lines. The text is UTF-8; the views point into it.
#pragma once

#include <cstddef>
#include <string_view>

namespace wira::readers {

// One step of line splitting, so no list of lines is built: sets `linia` to the line
// that starts at `pozycja` and moves `pozycja` past its line end; false when no
// line is left. Start with pozycja = 0.
bool nastepna_linia(std::string_view tekst, std::size_t& pozycja, std::string_view& linia);

}  // namespace wira::readers

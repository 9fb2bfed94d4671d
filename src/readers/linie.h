// Line splitting shared by both readers: LF, VT, FF, CR, CR LF, FS, GS, RS, NEL,
// LS and PS end lines. The views point into the given text.
#pragma once

#include <string_view>
#include <vector>

namespace wira::readers {

std::vector<std::u32string_view> podziel_linie(std::u32string_view tekst);

}  // namespace wira::readers

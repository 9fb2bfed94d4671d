// UTF-8 views for the readers: code points read in place, trimming and blank
// tests on the whitespace set of the text rules, without converting the text.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/utf8.h"

namespace wira::readers {

// The code point that starts at `i`, moving `i` past it. Ill-formed bytes give
// U+FFFD and move one byte on, so any input is safe.
using text::znak_utf8;

// Number of code points (ill-formed bytes count one each).
std::size_t liczba_znakow(std::string_view t);

// The view without leading and trailing whitespace (text::bialy).
std::string_view przytnij_widok(std::string_view t);

// Empty or whitespace only.
bool pusty_widok(std::string_view t);

}  // namespace wira::readers

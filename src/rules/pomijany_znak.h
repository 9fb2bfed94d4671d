// The characters that written account and tax numbers may hold between their
// digits and that cleaning drops: the one rule both identifiers share.
#pragma once

#include "text/znaki.h"

namespace wira {

// Hyphen-minus or whitespace (text::bialy).
inline bool pomijany_znak(char32_t z) { return z == U'-' || text::bialy(z); }

}  // namespace wira

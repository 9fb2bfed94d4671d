// Character classes of the text rules: whitespace, decimal digits, word characters,
// and trimming on that whitespace set. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace wira::text {

// Exactly 29 code points: U+0009–U+000D, U+001C–U+001F, U+0020, U+0085, U+00A0,
// U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F, U+3000. Neither
// isspace nor ICU's White_Space: U+200B, U+180E and U+FEFF are not in it.
bool bialy(char32_t z);

// General category Nd (decimal digits of every script).
bool cyfra_dziesietna(char32_t z);
// The digit value 0–9 of a decimal digit; -1 for anything else.
int wartosc_cyfry(char32_t z);

// Letters (Lu, Ll, Lt, Lm, Lo), numbers (Nd, Nl, No) and the underscore.
bool znak_slowa(char32_t z);

std::u32string_view przytnij(std::u32string_view t);
std::u32string przytnij(const std::u32string& t);
// Trims UTF-8 text on the same set, in place: a view into `t`.
std::string_view przytnij_widok(std::string_view t);
// The same, copied.
std::string przytnij_utf8(std::string_view t);

// UTF-8 text that is empty or whitespace only.
bool pusty(std::string_view t);

}  // namespace wira::text

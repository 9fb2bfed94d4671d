// UTF-8 text at the edges, code points inside: conversions between the two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wira::text {

// Strict decoding as the Unicode standard defines it; nullopt on any
// ill-formed sequence (overlong forms, surrogates, values above U+10FFFF,
// truncated sequences, stray continuation bytes).
std::optional<std::u32string> z_utf8_scisle(std::string_view bajty);

// Decoding of text already known to be valid UTF-8 (everything inside the
// program). Ill-formed bytes become U+FFFD instead of failing.
std::u32string z_utf8(std::string_view tekst);

// The code point at byte `i` of text that is valid UTF-8 in practice; moves `i`
// past it. An ill-formed byte gives U+FFFD and moves one byte.
char32_t znak_utf8(std::string_view tekst, std::size_t& i);

std::string do_utf8(std::u32string_view tekst);
void dopisz_utf8(std::string& cel, char32_t znak);

// Whether the bytes are well-formed UTF-8.
bool poprawne_utf8(std::string_view bajty);

}  // namespace wira::text

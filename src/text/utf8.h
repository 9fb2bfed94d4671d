// UTF-8 text at the edges, code points inside: conversions between the two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wira::text {

// Decoding of text already known to be valid UTF-8 (everything inside the
// program). Ill-formed bytes become U+FFFD instead of failing.
std::u32string z_utf8(std::string_view tekst);

// The code point at byte `i` of text that is valid UTF-8 in practice; moves `i`
// past it. An ill-formed byte gives U+FFFD and moves one byte.
char32_t znak_utf8(std::string_view tekst, std::size_t& i);

// Whether every byte is ASCII: the text is its own code points, one a byte.
inline bool tylko_ascii(std::string_view tekst) {
  for (const char c : tekst)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Number of code points of UTF-8 text (ill-formed bytes count one each).
std::size_t liczba_znakow(std::string_view tekst);

std::string do_utf8(std::u32string_view tekst);
// Inline: decoders call it for every character.
inline void dopisz_utf8(std::string& cel, char32_t z) {
  if (z < 0x80) {
    cel.push_back(static_cast<char>(z));
  } else if (z < 0x800) {
    cel.push_back(static_cast<char>(0xC0 | (z >> 6)));
    cel.push_back(static_cast<char>(0x80 | (z & 0x3F)));
  } else if (z < 0x10000) {
    cel.push_back(static_cast<char>(0xE0 | (z >> 12)));
    cel.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
    cel.push_back(static_cast<char>(0x80 | (z & 0x3F)));
  } else {
    cel.push_back(static_cast<char>(0xF0 | (z >> 18)));
    cel.push_back(static_cast<char>(0x80 | ((z >> 12) & 0x3F)));
    cel.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
    cel.push_back(static_cast<char>(0x80 | (z & 0x3F)));
  }
}

// Whether the bytes are well-formed UTF-8.
bool poprawne_utf8(std::string_view bajty);

}  // namespace wira::text

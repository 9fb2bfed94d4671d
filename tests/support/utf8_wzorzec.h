// Strict UTF-8 decoding one code point at a time, as the Unicode standard
// defines it: the reference for the fast whole-text paths in tests and fuzz
// targets. Inline, so that a fuzz target needs no test library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace wira::test {

// The code points of `bajty`; nullopt on any ill-formed sequence.
inline std::optional<std::u32string> z_utf8_wzorzec(std::string_view bajty) {
  std::u32string wynik;
  std::size_t i = 0;
  while (i < bajty.size()) {
    const std::size_t od = i;
    const char32_t z = text::znak_utf8(bajty, i);
    // An ill-formed byte also comes out as U+FFFD; only its own three bytes are that character.
    if (z == U'\uFFFD' && bajty.substr(od, i - od) != "\xEF\xBF\xBD") return std::nullopt;
    wynik.push_back(z);
  }
  return wynik;
}

}  // namespace wira::test

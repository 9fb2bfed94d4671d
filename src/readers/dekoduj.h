// Decoding of an uploaded file's bytes: UTF-16 when the file starts with its
// byte-order mark, else strict UTF-8, then Windows-1250, then ISO-8859-2, the
// first that takes the whole input. Never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::readers {

struct Zdekodowany {
  std::string_view tekst;  // always well-formed UTF-8: into the bytes, or into the buffer given
  std::string kodowanie;   // "UTF-16LE", "UTF-16BE", "utf-8-sig", "cp1250" or "iso-8859-2"
};

// Valid UTF-8 is not copied: the text is a view into `bajty` (past a leading
// mark). UTF-16 and the code pages are converted into `bufor`. The text is valid
// while both `bajty` and `bufor` are.
Zdekodowany dekoduj(std::string_view bajty, std::string& bufor);

// The byte order that the file's leading UTF-16 byte-order mark names, if it has one.
enum class KolejnoscUtf16 { LE, BE };
std::optional<KolejnoscUtf16> znacznik_utf16(std::string_view bajty);

// Whether the bytes after the leading UTF-16 mark are well-formed UTF-16: an even
// number of bytes and every surrogate in a pair. False without the mark.
bool poprawne_utf16(std::string_view bajty);

}  // namespace wira::readers

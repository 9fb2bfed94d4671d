// Decoding of an uploaded file's bytes: UTF-16 when the file starts with its
// byte-order mark, else strict UTF-8, then Windows-1250, then ISO-8859-2, the
// first that takes the whole input. Never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::readers {

struct Zdekodowany {
  std::string tekst;      // always well-formed UTF-8
  std::string kodowanie;  // "UTF-16LE", "UTF-16BE", "utf-8-sig", "cp1250" or "iso-8859-2"
};

Zdekodowany dekoduj(std::string_view bajty);
// The same; valid UTF-8 input becomes the text without being copied.
Zdekodowany dekoduj(std::string&& bajty);

struct ZdekodowanyWidok {
  std::string_view tekst;  // into the bytes, or into the buffer given
  std::string kodowanie;
};

// The same without a copy of valid UTF-8: the text is a view into `bajty` (past a
// leading mark), or into `bufor`, which receives a converted code page.
ZdekodowanyWidok dekoduj_widok(std::string_view bajty, std::string& bufor);

// The byte order that the file's leading UTF-16 byte-order mark names, if it has one.
enum class KolejnoscUtf16 { LE, BE };
std::optional<KolejnoscUtf16> znacznik_utf16(std::string_view bajty);

// Whether the bytes after the leading UTF-16 mark are well-formed UTF-16: an even
// number of bytes and every surrogate in a pair. False without the mark.
bool poprawne_utf16(std::string_view bajty);

}  // namespace wira::readers

// Decoding of an uploaded file's bytes: strict UTF-8, then Windows-1250, then
// ISO-8859-2, the first that takes the whole input. Never fails.
#pragma once

#include <string>
#include <string_view>

namespace wira::readers {

struct Zdekodowany {
  std::string tekst;      // always well-formed UTF-8
  std::string kodowanie;  // "utf-8-sig", "cp1250" or "iso-8859-2"
};

Zdekodowany dekoduj(std::string_view bajty);
// The same; valid UTF-8 input becomes the text without being copied.
Zdekodowany dekoduj(std::string&& bajty);

}  // namespace wira::readers

// Telling Elixir-0 from CSV by the first non-blank line.
#pragma once

#include <string>
#include <string_view>

namespace wira::readers {

// "elixir" or "csv" for UTF-8 text. Never fails.
std::string rozpoznaj_format(std::string_view tekst);

}  // namespace wira::readers

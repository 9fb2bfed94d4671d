// Strict reading of JSON text: the rule that the POST bodies and the register's
// answers share. nlohmann's parser alone would skip a leading byte-order mark.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "wynik.h"

namespace wira {

inline constexpr const char* BLAD_BOM = "treść zaczyna się znacznikiem kolejności bajtów";
inline constexpr const char* BLAD_UTF8 = "treść nie jest poprawnym UTF-8";

// Whether the text may be read as JSON at all: well-formed UTF-8 (else BLAD_UTF8)
// that does not start with a byte-order mark (else BLAD_BOM). For a caller that
// parses the text its own way.
WynikOperacji tekst_json_dozwolony(std::string_view tekst);

// The text as one JSON value; nullopt when it is not UTF-8, starts with a
// byte-order mark, or is not one JSON value.
std::optional<nlohmann::json> czytaj_json(std::string_view tekst);

}  // namespace wira

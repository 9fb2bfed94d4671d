// Strict reading of JSON text: the rule that the POST bodies and the register's
// answers share. nlohmann's parser alone would skip a leading byte-order mark.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace wira {

// Whether the text may be read as JSON at all: well-formed UTF-8 that does not
// start with a byte-order mark. For a caller that parses the text its own way.
bool tekst_json_dozwolony(std::string_view tekst);

// The text as one JSON value; nullopt when it is not UTF-8, starts with a
// byte-order mark, or is not one JSON value.
std::optional<nlohmann::json> czytaj_json(std::string_view tekst);

}  // namespace wira

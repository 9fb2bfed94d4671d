// Our JSON text form: ", " between members and elements, ": " after names,
// non-ASCII written as it is, no indentation and no trailing line end.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wira {

// Serialises `wartosc` in that form. Quote, backslash and control characters
// are escaped as JSON requires; integers stay integers; doubles are written
// in their shortest round-trip form (as Python's repr: "1.0", "1e+16");
// a non-finite double becomes null. Strings are copied byte for byte.
std::string json_tekst(const nlohmann::ordered_json& wartosc);

// The same for the unordered type (members then come in key order).
std::string json_tekst(const nlohmann::json& wartosc);

// Appends `tekst` as a JSON string in that form, quotes included.
void dopisz_tekst_json(std::string& cel, std::string_view tekst);

}  // namespace wira

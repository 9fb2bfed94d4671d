// The POST body read as JSON, with the rules the routes rely on.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "shell/odpowiedz.h"
#include "text/json_scisly.h"
#include "wynik.h"

namespace wira::shell {

// The POST body as a JSON value: {} when empty; refused, with the reason, when
// it starts with a byte-order mark, is not strict UTF-8, nests arrays and
// objects more than 64 deep, or is not JSON (BLAD_BOM, BLAD_UTF8,
// BLAD_ZAGNIEZDZENIA, BLAD_JSON). The value is what nlohmann's parser makes of the body.
Wynik<nlohmann::json> cialo_json(const std::string& cialo);

// The 400 reply's text for a POST body that cialo_json refuses.
inline constexpr const char* NIEPRAWIDLOWE_ZADANIE = "nieprawidlowe zadanie";

// The 400 reply to a body that cialo_json refuses: `blad` is always
// NIEPRAWIDLOWE_ZADANIE, which callers match; `powod` says why.
Odpowiedz odmowa_ciala(const Blad& powod);

inline constexpr const char* BLAD_ZAGNIEZDZENIA = "treść zagnieżdża tablice i obiekty głębiej niż 64 poziomy";
inline constexpr const char* BLAD_JSON = "treść nie jest poprawnym JSON";

}  // namespace wira::shell

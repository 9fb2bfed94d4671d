// How register failures become error texts: HTTP error replies, undelivered
// requests, and the strict reading of a body as UTF-8 JSON. Pure functions.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "text/json_scisly.h"  // czytaj_json, the strict reading of a body
#include "wynik.h"

namespace wira {

inline constexpr const char* TEKST_LIMITU = "wyczerpany dzienny limit zapytan do wykazu MF";

// The error text of a final reply whose status is not 2xx: "code message" of a
// JSON object body, trimmed, else "HTTP <status>"; the quota text for status
// 429 or when that text mentions "limit" in any case, and then the kind
// RodzajBledu::limit_dzienny.
Blad blad_http(long status, std::string_view body);

// The text form of an error member: text as it is, numbers in decimal,
// null as empty, anything else as compact JSON.
std::string tekst_czlonka(const nlohmann::json& wartosc);

// "odpowiedz rejestru jest za duza (ponad 64 MB)", from MAX_ODPOWIEDZ_API.
std::string tekst_za_duzej_odpowiedzi();

// "brak polaczenia z <host> (<reason>)".
std::string tekst_braku_polaczenia(const std::string& host, const std::string& powod);

}  // namespace wira

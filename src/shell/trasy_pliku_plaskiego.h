// The flat file's routes: the list of imported days, and the download and
// import jobs reported through GET /api/job like verification jobs. The days
// live in the context's data directory, the jobs in its job table.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "shell/handler.h"
#include "shell/kontekst.h"
#include "shell/odpowiedz.h"
#include "shell/plan_ciala.h"

namespace wira::shell {

// GET "/api/plik-plaski": {"dni": [...]}, newest first.
Odpowiedz obsluz_plik_plaski_lista(const Kontekst& k);

// POST "/api/plik-plaski/pobierz" with {"data": "YYYY-MM-DD"} (empty or
// missing: today): a download-and-import job; 400 for a body that is not an
// object or a date of another form, and in demo mode (which uses no network).
Odpowiedz obsluz_plik_plaski_pobierz(const Kontekst& k, const nlohmann::json& body);

// Whether `cel` is POST "/api/plik-plaski/import" (with its query).
bool cel_importu_pliku_plaskiego(std::string_view cel);

// The import's body, up to MAX_PLIK_PLASKI, streamed to a new temporary file
// in the flat file's directory (created when missing); once it is in, an
// import job that owns (and finally removes) that file, or 400 without a name
// (?plik=NAME). A file that cannot be written gets 500. nullopt when the file
// cannot be made: the body is then read into memory and given to
// obsluz_plik_plaski_import.
std::optional<PlanCiala> plan_importu(const Kontekst& k, std::string_view cel);

// POST "/api/plik-plaski/import" whose body was not streamed to a file
// (none, or no file could be made): 400 without a name, 500 for a body the
// data directory had no room for, else 400 "pusty plik".
Odpowiedz obsluz_plik_plaski_import(const ZapytanieHttp& z);

}  // namespace wira::shell

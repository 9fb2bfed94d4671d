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

namespace wira::shell {

// GET "/api/plik-plaski": {"dni": [...]}, newest first.
Odpowiedz obsluz_plik_plaski_lista(const Kontekst& k);

// POST "/api/plik-plaski/pobierz" with {"data": "YYYY-MM-DD"} (empty or
// missing: today): a download-and-import job; 400 for a body that is not an
// object or a date of another form, and in demo mode (which uses no network).
Odpowiedz obsluz_plik_plaski_pobierz(const Kontekst& k, const nlohmann::json& body);

// Whether `cel` is POST "/api/plik-plaski/import" (with its query).
bool cel_importu_pliku_plaskiego(std::string_view cel);

// Where the import's body is streamed to: a new temporary file in the flat
// file's directory (created when missing); nullopt when it cannot be made.
std::optional<std::filesystem::path> plik_na_import(const Kontekst& k);

// The 500 for an import whose body the data directory could not take (the file
// could not be made, or a write failed: the disk is full).
Odpowiedz import_bez_miejsca();

// POST "/api/plik-plaski/import?plik=NAME" once its body is in `z.plik_ciala`:
// an import job that owns (and finally removes) that file; 400 without a name.
Odpowiedz obsluz_plik_plaski_import(const Kontekst& k, const ZapytanieHttp& z);

}  // namespace wira::shell

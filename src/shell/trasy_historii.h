// The history routes of the request handler: the list of saved checks, one
// saved result document, and removing one run. Without the context's
// `pamiec` the history is empty.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/kontekst.h"
#include "shell/odpowiedz.h"

namespace wira::shell {

// GET "/api/historia": {"przebiegi": [...]}, newest first; a finished job
// whose run file is still being written is listed at once, with
// "zapisywanie": true.
Odpowiedz obsluz_historie(const Kontekst& k);

// GET with a target beginning with "/api/historia/wynik": the saved document
// of the id after the last "id=", exactly as saved (or as it is being saved);
// 404 "nie znaleziono" for an unknown id, 500 for a damaged run file.
Odpowiedz obsluz_wynik_historii(const Kontekst& k, std::string_view target);

// GET with a target beginning with "/api/historia/zapis": the state of the
// save of the job after the last "id=" ({"stan": "zapisywanie"}, "zapisano",
// or "nie_zapisano" with `blad`);
// 404 "nie znaleziono" for a job this process did not run.
Odpowiedz obsluz_zapis_historii(const Kontekst& k, std::string_view target);

// POST "/api/historia/usun" with {"id": ...}: {"ok": true}, once a save of
// that run that is under way has ended; 404 for an unknown id; 400
// "nieprawidlowe zadanie" when the body has no text `id`.
Odpowiedz obsluz_usun_z_historii(const Kontekst& k, const nlohmann::json& body);

}  // namespace wira::shell

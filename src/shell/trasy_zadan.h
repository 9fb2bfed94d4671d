// The two job routes of the request handler.
#pragma once

#include <string>
#include <string_view>

#include "shell/kontekst.h"
#include "shell/odpowiedz.h"

namespace wira::shell {

// POST "/api/verify" with its body as it arrived, read once: 400
// "nieprawidlowe zadanie: " and the reason for a body that is not JSON
// (cialo_json); then as rozpocznij_weryfikacje with the context's run.
Odpowiedz obsluz_verify(const Kontekst& k, const std::string& cialo);

// GET with a target beginning with "/api/job", exactly as it arrived
// (query included, not percent-decoded). A finished job no longer in the table
// is answered from its save, under way or ended; 404 "nie znaleziono" when
// there is neither (not saved, or removed from the history).
Odpowiedz obsluz_job(const Kontekst& k, std::string_view target);

}  // namespace wira::shell

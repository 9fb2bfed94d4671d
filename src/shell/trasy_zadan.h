// The two job routes of the request handler.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/kontekst.h"
#include "shell/odpowiedz.h"

namespace wira::shell {

// POST "/api/verify"; `body` is the parsed request body, any JSON value.
Odpowiedz obsluz_verify(const Kontekst& k, const nlohmann::json& body);

// GET with a target beginning with "/api/job", exactly as it arrived
// (query included, not percent-decoded). A finished job no longer in the table
// is answered from its save, under way or ended; 404 "nie znaleziono" when
// there is neither (not saved, or removed from the history).
Odpowiedz obsluz_job(const Kontekst& k, std::string_view target);

}  // namespace wira::shell

// Stand-in for the job routes until shell/zadania.cpp implements them: both
// answer like any unmatched route. Delete this file when zadania.cpp lands.
#include "shell/trasy_zadan.h"

namespace wira::shell {

Odpowiedz obsluz_verify(const nlohmann::json&) { return nie_znaleziono(); }

Odpowiedz obsluz_job(std::string_view) { return nie_znaleziono(); }

}  // namespace wira::shell

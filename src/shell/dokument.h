// The result document's JSON text, and the finished job record around it.
// Written transfer by transfer, on all cores, with no tree of the whole document.
#pragma once

#include <string>
#include <string_view>

#include "engine/weryfikuj.h"
#include "shell/rekord_zadania.h"

namespace wira::shell {

// The finished record, members in their order, around the result document,
// which is the same bytes as json_tekst(wynik_json(wynik)).
std::string rekord_gotowe(const WynikWeryfikacji& wynik);

}  // namespace wira::shell

// The result document's JSON text, and the finished job record around it.
// Written transfer by transfer, on all cores, with no tree of the whole document.
#pragma once

#include <string>
#include <string_view>

#include "engine/weryfikuj.h"
#include "shell/rekord_zadania.h"

namespace wira::shell {

// The result document as JSON text: the same bytes as json_tekst(wynik_json(wynik)).
std::string tekst_wyniku(const WynikWeryfikacji& wynik);

// The finished record, members in their order, around the result document:
// the same bytes as rekord_gotowe(tekst_wyniku(wynik)).
std::string rekord_gotowe(const WynikWeryfikacji& wynik);

}  // namespace wira::shell

// The result document's JSON text, and the finished job record around it.
// Written transfer by transfer, on all cores, with no tree of the whole document.
#pragma once

#include <string>
#include <string_view>

#include "engine/weryfikuj.h"

namespace wira::shell {

// The finished record, members in their order, around the result document,
// which is the same bytes as json_tekst(do_json(wynik)).
std::string rekord_gotowe(const WynikWeryfikacji& wynik);
// The finished record around a result document's text: for the text
// dokument_rekordu(rekord_gotowe(w)), the same bytes as rekord_gotowe(w).
std::string rekord_gotowe(std::string_view dokument);
// The result document inside a finished record, a view into `rekord`; empty
// for a text that is not a finished record.
std::string_view dokument_rekordu(std::string_view rekord);

}  // namespace wira::shell

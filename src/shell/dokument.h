// The result document's JSON text, and the finished job record around it.
// Written transfer by transfer, on all cores, with no tree of the whole document.
#pragma once

#include <string>
#include <string_view>

#include "engine/weryfikuj.h"

namespace wira::shell {

// The result document as JSON text: the same bytes as json_tekst(do_json(wynik)).
std::string tekst_wyniku(const WynikWeryfikacji& wynik);

// The finished record, members in their order, around the result document.
std::string rekord_gotowe(const WynikWeryfikacji& wynik);
// The finished record around a result document's text: for the text
// tekst_wyniku(w), the same bytes as rekord_gotowe(w).
std::string rekord_gotowe(std::string_view dokument);
// The result document inside a finished record, a view into `rekord`; empty
// for a text that is not a finished record.
std::string_view dokument_rekordu(std::string_view rekord);

}  // namespace wira::shell

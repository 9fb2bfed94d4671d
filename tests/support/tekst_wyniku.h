// The result document alone as JSON text, for tests and benchmarks that compare
// or store it: what the finished job record carries. Inline, so that a
// benchmark needs no test library.
#pragma once

#include <string>

#include "engine/weryfikuj.h"
#include "shell/dokument.h"

namespace wira::test {

// The same bytes as json_tekst(wynik_json(wynik)).
inline std::string tekst_wyniku(const WynikWeryfikacji& wynik) {
  return std::string(shell::dokument_rekordu(shell::rekord_gotowe(wynik)));
}

}  // namespace wira::test

// The verification's parameters, read once from the verify request's body.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "wynik.h"

namespace wira::shell {

struct ParametryZadania {
  std::string filename;
  double prog = 0.0;
  std::string data;
  bool nip_check = false;
};

// Reads `filename`, `prog`, `data` and `nip_check` of the body in that order;
// a body that is not an object has none of them. A value that is not text,
// for `filename` or `data`, becomes its JSON text. Fails, with a Polish text,
// when `prog` is not a number, a decimal text, true or false.
Wynik<ParametryZadania> czytaj_parametry(const nlohmann::json& body);

}  // namespace wira::shell

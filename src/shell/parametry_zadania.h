// The run's parameters as the job worker reads them from the request object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace wira::shell {

struct ParametryZadania {
  std::string filename;
  double prog = 0.0;
  std::string data;
  bool nip_check = false;
};

// Reads `filename`, `prog`, `data` and `nip_check` in that order. A value that
// is not text, for `filename` or `data`, becomes its JSON text. Throws
// std::runtime_error with a Polish text when `prog` is not a number, a
// decimal text, true or false.
ParametryZadania czytaj_parametry(const nlohmann::json& zadanie);

}  // namespace wira::shell

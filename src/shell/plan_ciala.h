// A route's plan for a request body too large for memory: the server streams
// the body into a file and then lets the route answer, knowing no route itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "shell/odpowiedz.h"

namespace wira::shell {

struct PlanCiala {
  std::filesystem::path plik;  // where the body is written; removed when it is not read whole
  std::size_t limit = 0;       // body bytes; more gets 413
  Odpowiedz bez_zapisu;        // the reply when the file cannot be made or written (a full disk)
  // The reply once the whole body is in `plik`, which it then owns.
  std::function<Odpowiedz()> po_odczycie;
};

}  // namespace wira::shell

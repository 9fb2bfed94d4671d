// What the register says about accounts: subjects, register records, and the
// outcomes of the owner search and the NIP check (failure as a value).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "wynik.h"

namespace wira {

struct Podmiot {
  std::string nazwa;
  std::string nip;
  std::string status_vat;
};

struct RekordWykazu {
  std::vector<Podmiot> podmioty;
  std::string request_id;
};

// Progress callback: step text and whole percentage.
using Postep = std::function<void(const std::string& krok, int procent)>;

// What an owner search found, and how its requests went: it stops at the
// first failed one and keeps the records it had, so both can be present.
struct WynikWyszukiwania {
  std::unordered_map<std::string, RekordWykazu> rekordy;  // account → record
  WynikOperacji stan = Gotowe{};                          // the first failure, if any
};

// The NIP check: the register's "TAK" or "NIE", empty when its answer had
// none, or why the request failed.
using WynikSprawdzenia = Wynik<std::string>;

}  // namespace wira

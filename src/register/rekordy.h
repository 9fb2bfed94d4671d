// What the register says about accounts: subjects, register records, and the
// outcomes of the owner search and the NIP check (failure as a value).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

struct WynikWyszukiwania {
  std::unordered_map<std::string, RekordWykazu> odpowiedz;  // account → record
  std::optional<std::string> blad;                          // first error, if any
};

struct WynikSprawdzenia {
  std::string odpowiedz;  // "TAK", "NIE" or empty
  std::optional<std::string> blad;
};

}  // namespace wira

// A hook told of every answer the register gave (never of a cache hit), so
// that the shell can keep the day's answers beyond the process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "register/rekordy.h"

namespace wira {

struct SluchaczRejestru {
  // The records of one answered search batch, asked about `dzien`.
  std::function<void(const std::string& dzien,
                     const std::vector<std::pair<std::string, RekordWykazu>>& rekordy)>
      wyszukanie;
  // One answered NIP check.
  std::function<void(const std::string& nip, const std::string& nrb, const std::string& dzien,
                     const std::string& przypisanie)>
      sprawdzenie;
};

}  // namespace wira

// Reading the register's search and check answers into our records. Pure
// functions over parsed JSON; a malformed answer throws std::runtime_error.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "register/rekordy.h"

namespace wira {

// Receives one entry of a search answer: its cleaned account number and record.
using ZapiszWpis = std::function<void(const std::string& nrb, RekordWykazu rekord)>;

// Hands over every entry of the answer `body` in order. Without `entries`, the
// `subjects` of `result` form one entry for `pierwsze_konto` (the batch's first
// account). Entries handed over before a malformed one stay handed over.
void czytaj_wpisy_wyszukiwania(const nlohmann::json& body, const std::string& pierwsze_konto,
                               const ZapiszWpis& zapisz);

// `result.accountAssigned` of a check answer, or empty when it has none.
std::string czytaj_przypisanie(const nlohmann::json& body);

}  // namespace wira

// Polish bank account numbers (NRB): cleaning and the MOD 97-10 check.
#pragma once

#include <string>
#include <string_view>

namespace wira {

// The input without whitespace and without hyphen-minus; nothing else changes.
std::string nrb_czysty(std::string_view nrb);

// True exactly when the cleaned input is 26 decimal digits (any script, by
// value) whose PL IBAN check leaves remainder 1 modulo 97. Never fails.
bool nrb_poprawny(std::string_view nrb);

}  // namespace wira

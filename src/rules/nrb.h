// Polish bank account numbers (NRB): cleaning and the MOD 97-10 check.
#pragma once

#include <string>
#include <string_view>

namespace wira {

// The input without whitespace and without hyphen-minus; nothing else changes.
// Written into `wynik`, whose storage is reused (`nrb` must not point into it):
// readers clean an account per row.
void nrb_czysty(std::string_view nrb, std::string& wynik);
inline std::string nrb_czysty(std::string_view nrb) {
  std::string wynik;
  nrb_czysty(nrb, wynik);
  return wynik;
}

// True exactly when the cleaned input is 26 decimal digits (any script, by
// value) whose PL IBAN check leaves remainder 1 modulo 97. Never fails.
bool nrb_poprawny(std::string_view nrb);

}  // namespace wira

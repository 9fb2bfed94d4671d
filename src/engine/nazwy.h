// Payee-name matching: normalisation of names and the similarity score.
// Pure functions over constants; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace wira {

inline constexpr std::size_t MIN_ZAWIERANIE = 8;
inline constexpr double PROG_ZAWIERANIA = 0.9;
inline constexpr double PROG_ZGODNY = 0.62;
inline constexpr double PROG_SPRAWDZENIA = 0.45;

// Upper case, Polish capitals folded, punctuation to spaces, legal forms removed.
std::u32string normalizuj(std::u32string_view nazwa);
std::string normalizuj(std::string_view nazwa_utf8);

// Score from 0.0 to 1.0 of the file's payee name against a register name.
double podobienstwo(std::string_view nazwa_z_pliku, std::string_view nazwa_z_wykazu);

}  // namespace wira

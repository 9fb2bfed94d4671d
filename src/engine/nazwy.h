// Payee-name matching: normalisation of names and the similarity score.
// Pure functions over constants; safe from any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace wira {

inline constexpr std::size_t MIN_ZAWIERANIE = 8;
inline constexpr double PROG_ZAWIERANIA = 0.9;
inline constexpr double PROG_ZGODNY = 0.62;
inline constexpr double PROG_SPRAWDZENIA = 0.45;

// The nine Polish capitals with diacritics and their base letters.
inline constexpr std::array<std::pair<char32_t, char32_t>, 9> DIAKRYTYKI{{
    {U'Ą', U'A'},
    {U'Ć', U'C'},
    {U'Ę', U'E'},
    {U'Ł', U'L'},
    {U'Ń', U'N'},
    {U'Ó', U'O'},
    {U'Ś', U'S'},
    {U'Ź', U'Z'},
    {U'Ż', U'Z'},
}};

// The 24 ASCII characters that normalisation turns into spaces.
inline constexpr std::u32string_view INTERPUNKCJA = U".,;:/\\\"'()[]{}!?_-*+&|@#";

// Legal-form phrases, longest first, removed in this order.
extern const std::array<std::u32string_view, 49> WZORCE_FORM;

// Upper case, Polish capitals folded, punctuation to spaces, legal forms removed.
std::u32string normalizuj(std::u32string_view nazwa);
std::string normalizuj(std::string_view nazwa_utf8);

// Score from 0.0 to 1.0 of the file's payee name against a register name.
double podobienstwo(std::string_view nazwa_z_pliku, std::string_view nazwa_z_wykazu);

// The same score of two names already normalised with normalizuj, file's name
// first: a run normalises each name once however many pairs it is in.
double podobienstwo_znormalizowanych(std::u32string_view a, std::u32string_view b);

}  // namespace wira

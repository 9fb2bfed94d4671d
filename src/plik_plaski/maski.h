// Masks of virtual accounts: 26 characters whose characters 3-10 are the
// bank's sort code; a 'Y' takes the account's digit at its position, an 'X'
// stays the letter X, and any other character fixes the account's range.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::plik_plaski {

inline constexpr std::size_t DLUGOSC_MASKI = 26;

// The sort code of a 26-character account or mask (characters 3-10).
std::string_view numer_banku(std::string_view konto_lub_maska);

// Whether `maska` has the shape of a mask: 26 characters, a sort code of digits.
bool poprawna_maska(std::string_view maska);

// The candidate account a mask makes of `konto` (both 26 characters), or
// nullopt when the mask does not apply: a character other than 'X' and 'Y'
// that differs from the account's there puts the account outside the mask.
std::optional<std::string> kandydat_z_maski(std::string_view maska, std::string_view konto);

}  // namespace wira::plik_plaski

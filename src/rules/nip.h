// Polish tax numbers (NIP): cleaning of a written identifier and the checksum.
#pragma once

#include <string>
#include <string_view>

namespace wira {

// The NIP an identifier stands for: a leading "PL" (either case) dropped, then
// hyphen-minus and whitespace removed. Empty unless the rest is exactly ten
// ASCII digits whose weighted sum (6,5,7,2,3,4,5,6,7) modulo 11 is the tenth
// digit; a remainder of 10 is never valid. Never fails.
std::string nip_z_identyfikatora(std::string_view identyfikator);

// Whether `nip` is ten ASCII digits with a correct checksum.
bool nip_poprawny(std::string_view nip);

}  // namespace wira

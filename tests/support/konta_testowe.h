// Valid account numbers for fixtures, as many as a test needs.
#pragma once

#include <string>

namespace wira::test {

// A 26-digit account number built from `i` (0 <= i < 10^14), with its check
// digits computed so that it passes nrb_poprawny; distinct for distinct `i`.
std::string konto_testowe(long long i);

// Fixed accounts that read well in a failure message: four valid ones and one
// whose check digits are wrong.
inline const std::string KONTO_1 = "65101010100000000000000001";
inline const std::string KONTO_2 = "38101010100000000000000002";
inline const std::string KONTO_3 = "11101010100000000000000003";
inline const std::string KONTO_4 = "81101010100000000000000004";
inline const std::string KONTO_ZLE = "65101010100000000000000009";

}  // namespace wira::test

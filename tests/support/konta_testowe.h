// Valid account numbers for fixtures, as many as a test needs.
#pragma once

#include <string>

namespace wira::test {

// A 26-digit account number built from `i` (0 <= i < 10^14), with its check
// digits computed so that it passes nrb_poprawny; distinct for distinct `i`.
std::string konto_testowe(long long i);

}  // namespace wira::test

// Account numbers with computed check digits.
#include "support/konta_testowe.h"

#include <cstdio>

namespace wira::test {

// Puts i, zero-padded, behind a fixed prefix and prepends the modulo 97 check digits.
std::string konto_testowe(long long i) {
  char reszta[25];
  std::snprintf(reszta, sizeof reszta, "1010101000%014lld", i);
  int r = 0;
  // Reducing at every digit keeps r small; for i = 1 it ends at 33, giving 65.
  for (char c : std::string(reszta) + "252100") r = (r * 10 + (c - '0')) % 97;  // "PL" and "00"
  const int kontrolne = 98 - r;                                                 // 2..98
  return std::string{static_cast<char>('0' + kontrolne / 10), static_cast<char>('0' + kontrolne % 10)} +
         reszta;
}

}  // namespace wira::test

// Standard base64 for test requests.
#include "support/kodowanie_base64.h"

#include <algorithm>

namespace wira::test {

// Encodes three bytes at a time as four characters, filling a short last group with zero bits.
std::string base64(std::string_view bajty) {
  static const char A[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string t;
  for (std::size_t i = 0; i < bajty.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bajty.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bajty[i + k]) : 0u);
    // n bytes fill n + 1 characters and the rest are '=': the single byte "M" gives "TQ==".
    for (std::size_t k = 0; k < 4; ++k) t += k <= n ? A[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return t;
}

}  // namespace wira::test

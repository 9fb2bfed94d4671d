// The hash chain: the first round over the joined text, then every round over
// the 128 hex characters of the previous digest, encoded in place.
#include "plik_plaski/lancuch.h"

#include <cstdint>
#include <string>

namespace wira::plik_plaski {

Skrot skrot_pary(std::string_view data, std::string_view nip, std::string_view konto, int rundy) {
  std::string s;
  s.reserve(data.size() + nip.size() + konto.size());
  s.append(data).append(nip).append(konto);
  Skrot d;
  sha512(s.data(), s.size(), d.data());
  alignas(64) std::uint8_t hex[128];
  for (int i = 1; i < rundy; ++i) {
    do_hex(d.data(), d.size(), reinterpret_cast<char*>(hex));
    sha512_128(hex, d.data());
  }
  return d;
}

}  // namespace wira::plik_plaski

// Job ids: version-4 UUIDs from the system's cryptographic random source.
#include "shell/id_zadania.h"

#include "shell/platforma.h"

namespace wira::shell {

std::string nowy_id_zadania() {
  unsigned char uuid[16];
  losowe_bajty(uuid, sizeof uuid);
  uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0f) | 0x40);  // version 4
  uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char CYFRY[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : uuid) {
    hex += CYFRY[b >> 4];
    hex += CYFRY[b & 0x0f];
  }
  return hex.substr(0, 12);
}

}  // namespace wira::shell

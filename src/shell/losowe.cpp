// The system random source: BCryptGenRandom on Windows, getrandom() elsewhere.
#include "shell/losowe.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

namespace wira::shell {

// Fills a buffer from the system's random source and cuts job ids out of a UUID drawn that way. A
// failed draw throws before any digit is formed, so no id comes from unfilled bytes.
void losowe_bajty(unsigned char* cel, std::size_t ile) {
#ifdef _WIN32
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, cel, static_cast<ULONG>(ile), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw std::runtime_error("brak źródła liczb losowych");
  }
#else
  std::size_t gotowe = 0;
  while (gotowe < ile) {
    // May give fewer bytes than asked, so each pass resumes at `gotowe`.
    const ssize_t n = getrandom(cel + gotowe, ile - gotowe, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("brak źródła liczb losowych");
    }
    gotowe += static_cast<std::size_t>(n);
  }
#endif
}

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
  // Digits 0 to 11 come from bytes 0 to 5; the marks set in bytes 6 and 8 are not among them.
  return hex.substr(0, 12);
}

}  // namespace wira::shell

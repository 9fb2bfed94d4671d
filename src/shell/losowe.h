// Random bytes from the operating system's cryptographic source, and the job
// ids drawn from them.
#pragma once

#include <cstddef>
#include <string>

namespace wira::shell {

// Fills `cel` with `ile` random bytes; throws std::runtime_error when the
// system source fails.
void losowe_bajty(unsigned char* cel, std::size_t ile);

// The first 12 lower-case hex digits of a fresh version-4 UUID (48 random bits).
std::string nowy_id_zadania();

}  // namespace wira::shell

// Job ids: new ones drawn from the operating system's cryptographic random
// source.
#pragma once

#include <string>

namespace wira::shell {

// The first 12 lower-case hex digits of a fresh version-4 UUID (48 random bits).
std::string nowy_id_zadania();

}  // namespace wira::shell

// Job ids: new ones drawn from the operating system's cryptographic random
// source, and the id a request's target names.
#pragma once

#include <string>
#include <string_view>

namespace wira::shell {

// The first 12 lower-case hex digits of a fresh version-4 UUID (48 random bits).
std::string nowy_id_zadania();

// The job id of a GET target: everything after the last "id=", else the whole target.
std::string id_z_celu(std::string_view cel);

}  // namespace wira::shell

// Size limits on what the program reads from outside: an upload and a register answer.
// One place, so the server, the register client and their tests agree.
#pragma once

#include <cstddef>

namespace wira {

// A request body above this is refused with 413 before it is read.
inline constexpr std::size_t MAX_CIALO_ZAPYTANIA = std::size_t{256} * 1024 * 1024;

// The flat file's import, streamed to disk: its unpacked JSON is about 500 MB.
inline constexpr std::size_t MAX_PLIK_PLASKI = std::size_t{1024} * 1024 * 1024;

// A register answer above this is a register failure, not something to parse.
inline constexpr std::size_t MAX_ODPOWIEDZ_API = std::size_t{64} * 1024 * 1024;

}  // namespace wira

// Limits on what the program reads from outside: an upload, a register answer
// and what a flat-file day may hold. One place, so the server, the register
// client, the flat-file import and their tests agree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wira {

// A request body above this is refused with 413 before it is read.
inline constexpr std::size_t MAX_CIALO_ZAPYTANIA = std::size_t{256} * 1024 * 1024;

// The flat file's import, streamed to disk: its unpacked JSON is about 500 MB.
inline constexpr std::size_t MAX_PLIK_PLASKI = std::size_t{1024} * 1024 * 1024;

// A register answer above this is a register failure, not something to parse.
inline constexpr std::size_t MAX_ODPOWIEDZ_API = std::size_t{64} * 1024 * 1024;

// The flat file's JSON as read (unpacked from the archive or uploaded); about 500 MB today.
inline constexpr std::uint64_t MAX_JSON_PLIKU_PLASKIEGO = std::uint64_t{2048} * 1024 * 1024;

// Hashes of one day, both lists (3.7 million today; 64 bytes each in the index).
inline constexpr std::uint64_t MAX_SKROTOW_DNIA = 10'000'000;

// liczbaTransformacji, the rounds of every chain a check hashes (5,000 today).
inline constexpr int MIN_RUND = 1'000;
inline constexpr int MAX_RUND = 50'000;

// Masks of one bank (23 at most today); a check hashes every mask of the account's bank.
inline constexpr std::size_t MAX_MASEK_BANKU = 1'000;

// Masks of one day, all banks together (about 1,500 today).
inline constexpr std::size_t MAX_MASEK_DNIA = 100'000;

}  // namespace wira

// NIP–account pairs checked against one imported day: the exact hash first,
// then the masks of the account's bank that fit it, hash chains spread over
// all cores within a budget of hash work. Thread-safe: reads the mapped index only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plik_plaski/indeks.h"
#include "wynik.h"

namespace wira::plik_plaski {

// The hash work one run may spend on the flat file, in SHA-512 rounds (chains
// times the day's rounds): about a minute on a 2-core office PC at ~2.75 ms per
// 5,000-round chain per core (60 s * 2 / 2.75 ms = 43,600 chains). Counted, not
// timed, so a run gets the same answers on any machine and under any load.
inline constexpr std::uint64_t BUDZET_RUND_BIEGU = 44'000ull * 5'000ull;

struct Para {
  std::string nip;
  std::string konto;  // 26 digits; empty for a NIP alone
};

// What the day says of a pair. Unchecked pairs are those whose hashing did not
// fit the budget: the file gave no answer, which is not a miss.
enum Werdykt : char { BRAK = 0, JEST = 1, NIESPRAWDZONA = 2 };

// Whether the day's lists hold the pair: its own hash, or (after a miss, for a
// 26-character account) the hash of a candidate from a mask of its bank. No budget.
bool sprawdz_pare(const IndeksDnia& dzien, const Para& para);

// sprawdz_pare for every pair, on `watki` threads (0: one per core); one answer a
// pair. The budget goes first to the exact hashes, pair by pair in order, then to
// the masks of the pairs that missed, each such pair whole (all its candidates)
// or not at all; a pair that does not fit is NIESPRAWDZONA, later ones may still fit.
// Fails when the hashing cannot run (no SHA-512, no threads).
Wynik<std::vector<Werdykt>> sprawdz_pary(const IndeksDnia& dzien, const std::vector<Para>& pary,
                                         unsigned watki = 0, std::uint64_t budzet_rund = BUDZET_RUND_BIEGU);

}  // namespace wira::plik_plaski

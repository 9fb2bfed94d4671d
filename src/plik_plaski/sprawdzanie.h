// NIP–account pairs checked against one imported day: the exact hash first,
// then the masks of the account's bank that fit it, hash chains spread over all cores.
// Thread-safe: reads the mapped index only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plik_plaski/indeks.h"

namespace wira::plik_plaski {

struct Para {
  std::string nip;
  std::string konto;  // 26 digits; empty for a NIP alone
};

// Whether the day's lists hold the pair: its own hash, or (after a miss, for a
// 26-character account) the hash of a candidate from a mask of its bank that fits it.
bool sprawdz_pare(const IndeksDnia& dzien, const Para& para);

// sprawdz_pare for every pair, on `watki` threads (0: one per core); one flag a pair.
std::vector<char> sprawdz_pary(const IndeksDnia& dzien, const std::vector<Para>& pary, unsigned watki = 0);

}  // namespace wira::plik_plaski

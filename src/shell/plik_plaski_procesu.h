// The flat file as this process uses it: where its days live in the data
// directory, and the NIP-check source the verification run is given.
#pragma once

#include <cstdint>
#include <filesystem>

#include "plik_plaski/sprawdzanie.h"
#include "register/potwierdzenia_lokalne.h"

namespace wira::shell {

// <katalog_dane>/plik_plaski.
std::filesystem::path katalog_pliku_plaskiego(const std::filesystem::path& katalog_dane);

// Answers pairs from the day, imported into `katalog` (the flat file's
// directory), of the run's date: nullopt when that day
// is not imported (or its index is damaged). Each distinct pair is hashed once,
// the chains spread over all cores on the calling (job) thread's helpers, within
// `budzet_rund` of hash work per run; pairs beyond it are "bez_odpowiedzi".
PotwierdzLokalnie potwierdzenia_z_pliku_plaskiego(std::filesystem::path katalog,
                                                  std::uint64_t budzet_rund = plik_plaski::BUDZET_RUND_BIEGU);

}  // namespace wira::shell

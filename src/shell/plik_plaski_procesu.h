// The flat file as this process uses it: where its days live in the data
// directory, and the NIP-check source the verification run is given.
#pragma once

#include <filesystem>

#include "register/potwierdzenia_lokalne.h"

namespace wira::shell {

// KATALOG_DANE/plik_plaski.
std::filesystem::path katalog_pliku_plaskiego();

// Answers pairs from the imported day of the run's date: nullopt when that day
// is not imported (or its index is damaged). Each distinct pair is hashed once,
// the chains spread over all cores on the calling (job) thread's helpers.
PotwierdzLokalnie potwierdzenia_z_pliku_plaskiego();

}  // namespace wira::shell

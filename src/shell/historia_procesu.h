// What this process keeps on disk: the history of checks and, in live mode,
// the day's register answers. Set up once at start-up from the data directory;
// until then (and in unit tests) nothing is kept and the history is empty.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "historia/historia.h"

namespace wira::shell {

// The variable that names the calendar day of the kept register answers
// (YYYY-MM-DD), so that tests can play a second day without touching the
// system clock; unset or empty: today's local date.
inline constexpr const char* ZMIENNA_DNIA = "WIRA_DZIS";

// Start-up: the history in <dane>/historia and, unless `demo`, the day's answers
// in <dane>/odpowiedzi_dnia loaded into the register caches (earlier days
// removed) and kept from now on.
void przygotuj_pamiec(const std::filesystem::path& dane, bool demo);

// The history of this process; nullptr before przygotuj_pamiec.
historia::Historia* historia_procesu();

// The state of a job's save, kept for the page to poll: {"stan":
// "zapisywanie"} from `zacznij_zapis` until `zapisz_w_historii` has saved the
// document, then {"stan": "zapisano"} or {"stan": "nie_zapisano", "blad":
// reason}. Neither throws.
void zacznij_zapis(const std::string& id);
void zapisz_w_historii(const std::string& id, std::string_view dokument);

// The save state of a job of this process; nullopt for an unknown id.
std::optional<std::string> stan_zapisu(const std::string& id);

// A job's finished record rebuilt from the history, byte for byte as the job
// gave it, for a job no longer in memory or of an earlier process.
std::optional<std::string> rekord_z_historii(const std::string& id);

}  // namespace wira::shell

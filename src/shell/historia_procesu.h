// What this process keeps on disk: the history of checks and, in live mode,
// the day's register answers. Set up once at start-up from the data directory;
// until then (and in unit tests) nothing is kept and the history is empty.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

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

// The texts of a job record's `historia` member: {"stan": "zapisywanie"} while
// the save runs, then {"stan": "zapisano"} or {"stan": "nie_zapisano",
// "blad": reason}. The job's save state is kept for the page to poll.
// Neither throws.
std::string zacznij_zapis(const std::string& id);
std::string zapisz_w_historii(const std::string& id, const std::string& dokument);

// The `historia` member of a job of this process; nullopt for an unknown id.
std::optional<std::string> stan_zapisu(const std::string& id);

// A job's final record rebuilt from the history, for a job no longer in memory.
std::optional<std::string> rekord_z_historii(const std::string& id);

}  // namespace wira::shell

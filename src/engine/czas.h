// Local wall-clock time as text: the default query date, the result's time stamp
// and the start log's lines.
#pragma once

#include <ctime>
#include <string>

namespace wira {

// Local date and time of `chwila` to whole seconds, without zone:
// YYYY-MM-DDTHH:MM:SS; empty when the system cannot convert it. Thread-safe.
std::string czas_lokalny(std::time_t chwila);

// Today's local date, YYYY-MM-DD.
std::string dzisiaj_lokalnie();

// czas_lokalny of now.
std::string teraz_lokalnie();

}  // namespace wira

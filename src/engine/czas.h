// Local wall-clock time as text: the default query date and the result's time stamp.
#pragma once

#include <string>

namespace wira {

// Today's local date, YYYY-MM-DD.
std::string dzisiaj_lokalnie();

// Local date and time to whole seconds, without zone: YYYY-MM-DDTHH:MM:SS.
std::string teraz_lokalnie();

}  // namespace wira

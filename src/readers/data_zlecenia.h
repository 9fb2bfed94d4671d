// The order date of a transfer as the files write it, turned into YYYY-MM-DD.
#pragma once

#include <string>
#include <string_view>

namespace wira::readers {

// Reads a trimmed date in one of the forms YYYYMMDD (Elixir-0), YYYY-MM-DD,
// DD.MM.YYYY and DD-MM-YYYY (spreadsheets); ASCII digits only, a real calendar
// day. Gives YYYY-MM-DD, or the empty text for anything else.
std::string data_iso(std::string_view tekst);

}  // namespace wira::readers

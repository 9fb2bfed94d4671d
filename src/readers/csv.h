// The CSV reader: semicolon, comma or tab tables, with or without a header row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::readers {

// Reads UTF-8 text (as dekoduj gives it). Warnings are dropped; czytaj_csv gives them.
std::vector<PrzelewZPliku> parsuj_csv(std::string_view tekst);

// The same records one by one, in order, without keeping them. Returns the
// warnings (Polish texts) for quoted fields that ran over several lines.
std::vector<std::string> czytaj_csv(std::string_view tekst, const NaPrzelew& na_przelew);

}  // namespace wira::readers

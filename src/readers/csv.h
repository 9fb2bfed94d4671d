// The CSV reader: semicolon or comma tables, with or without a header row.
#pragma once

#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::readers {

// Reads UTF-8 text (as dekoduj gives it).
std::vector<PrzelewZPliku> parsuj_csv(std::string_view tekst);

// The same records one by one, in order, without keeping them.
void czytaj_csv(std::string_view tekst, const NaPrzelew& na_przelew);

}  // namespace wira::readers

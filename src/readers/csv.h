// The CSV reader: semicolon, comma or tab tables, with or without a header row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::readers {

// Reads UTF-8 text (as dekoduj gives it) and hands the records to `na_przelew` one
// by one, in order, without keeping them. Returns the warnings (Polish texts) for
// quoted fields that ran over several lines. Throws ZaDlugiePole (pola.h).
std::vector<std::string> parsuj_csv(std::string_view tekst, const NaPrzelew& na_przelew);

}  // namespace wira::readers

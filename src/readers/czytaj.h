// The readers' one entry: an uploaded file's bytes in, its transfer records out,
// whichever encoding and format it has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"
#include "wynik.h"

namespace wira::readers {

// What the read tells of the file beside its records.
struct OpisPliku {
  std::string kodowanie;  // as dekoduj names it
  std::string format;     // "elixir" or "csv"
  // Polish texts on quoted fields that ran over several lines.
  std::vector<std::string> ostrzezenia;
};

// Refuses a file that is no text file (nietekstowy.h), decodes the rest
// (dekoduj.h), tells its format and streams its records to `na_przelew` in file
// order. The failure is the refusal, or a field above LIMIT_POLA (kind za_duzy),
// after which some records may have been handed over already.
Wynik<OpisPliku> czytaj(std::string_view bajty, const NaPrzelew& na_przelew);

}  // namespace wira::readers

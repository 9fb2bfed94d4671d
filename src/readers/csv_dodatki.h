// What a CSV row holds beyond the five members of its record, when the table has
// the columns for it: the order date, and the NIP in a split-payment title.
#pragma once

#include <string>
#include <string_view>

#include "readers/rekord.h"

namespace wira::readers {

// Fills `dodatki` from the row's title and date cells (empty when the table has no
// such column), reusing its storage. A row whose NIP cell gave no digits takes
// the NIP of a split-payment title into `nip`, which is otherwise cleared.
// Returns whether anything was found.
bool dodatki_csv(std::string_view tytul, std::string_view data, bool ma_nip, Dodatki& dodatki,
                 std::string& nip);

}  // namespace wira::readers

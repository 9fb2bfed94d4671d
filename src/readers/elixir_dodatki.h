// What an Elixir-0 order holds beyond the five members of its record: the order
// date (field 2), the payee's address (field 9 after the name) and, for a
// split-payment order (classification "53" in field 15), the NIP in its title (field 12).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::readers {

// Fills `dodatki` from a row of at least nine fields, reusing its storage;
// `segmenty_nazwy` is how many of field 9's segments the name took. A split-payment
// order whose title gives a valid NIP puts it into `nip`, which is otherwise
// cleared. Returns whether anything was found.
bool dodatki_elixir(const std::vector<std::string_view>& wiersz, std::size_t segmenty_nazwy, Dodatki& dodatki,
                    std::string& nip);

}  // namespace wira::readers

// What the readers hand over one piece at a time, kept whole for tests: the
// decoded text copied out of its buffer, the records out of their views, the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::test {

struct TekstPliku {
  std::string tekst;
  std::string kodowanie;
};

// readers::dekoduj, its text copied.
TekstPliku zdekoduj(std::string_view bajty);

// The records readers::parsuj_elixir and readers::parsuj_csv hand over, in order.
std::vector<readers::PrzelewZPliku> przelewy_elixir(std::string_view tekst);
std::vector<readers::PrzelewZPliku> przelewy_csv(std::string_view tekst);

// The lines readers::nastepna_linia gives one after another.
std::vector<std::string_view> linie(std::string_view tekst);

}  // namespace wira::test

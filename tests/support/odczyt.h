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

// A record as an owning copy, to keep it beyond the reader's call.
struct PrzelewZPliku {
  int lp = 0;
  std::string nazwa;
  std::string nrb;
  std::string kwota;
  std::string nip;
  readers::Dodatki dodatki;
};

// Inline, so that a benchmark may keep records without linking the test support.
inline PrzelewZPliku na_wlasnosc(const readers::PrzelewWidok& p) {
  return {p.lp,
          std::string(p.nazwa),
          std::string(p.nrb),
          std::string(p.kwota),
          std::string(p.nip),
          p.dodatki ? *p.dodatki : readers::Dodatki{}};
}

// readers::dekoduj, its text copied.
TekstPliku zdekoduj(std::string_view bajty);

// The records readers::parsuj_elixir and readers::parsuj_csv hand over, in order.
std::vector<PrzelewZPliku> przelewy_elixir(std::string_view tekst);
std::vector<PrzelewZPliku> przelewy_csv(std::string_view tekst);

// The lines readers::nastepna_linia gives one after another.
std::vector<std::string_view> linie(std::string_view tekst);

}  // namespace wira::test

// The address test of Elixir-0 name segments: postal code, street word, or a short
// segment with a house number. Matched by hand on the text rules' character classes.
#include <array>

#include "readers/elixir.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

constexpr std::size_t DLUGOSC_KROTKIEGO = 20;  // a short segment has fewer characters

// Two decimal digits, a hyphen-minus and three decimal digits, anywhere.
bool ma_kod_pocztowy(std::u32string_view t) {
  const auto cyfry = [&](std::size_t od, std::size_t ile) {
    for (std::size_t k = od; k < od + ile; ++k)
      if (!text::cyfra_dziesietna(t[k])) return false;
    return true;
  };
  for (std::size_t i = 0; i + 6 <= t.size(); ++i) {
    if (t[i + 2] == U'-' && cyfry(i, 2) && cyfry(i + 3, 3)) return true;
  }
  return false;
}

bool zaczyna_od_ulicy(std::u32string_view t) {
  static constexpr std::array<std::u32string_view, 6> SLOWA = {U"UL", U"AL",      U"PL",
                                                               U"OS", U"OSIEDLE", U"ULICA"};
  for (std::u32string_view slowo : SLOWA) {
    if (t.substr(0, slowo.size()) != slowo) continue;
    if (t.size() == slowo.size() || !text::znak_slowa(t[slowo.size()])) return true;
  }
  return false;
}

// One or more decimal digits, optionally followed by one ASCII capital letter.
bool numer_domu(std::u32string_view slowo) {
  std::size_t cyfry = 0;
  while (cyfry < slowo.size() && text::cyfra_dziesietna(slowo[cyfry])) ++cyfry;
  if (cyfry == 0) return false;
  const std::size_t reszta = slowo.size() - cyfry;
  return reszta == 0 || (reszta == 1 && slowo[cyfry] >= U'A' && slowo[cyfry] <= U'Z');
}

bool krotki_z_numerem(std::u32string_view t) {
  if (t.size() >= DLUGOSC_KROTKIEGO) return false;
  std::size_t i = 0;
  while (i < t.size()) {
    if (!text::znak_slowa(t[i])) {
      ++i;
      continue;
    }
    std::size_t koniec = i;
    while (koniec < t.size() && text::znak_slowa(t[koniec])) ++koniec;
    if (numer_domu(t.substr(i, koniec - i))) return true;
    i = koniec;
  }
  return false;
}

}  // namespace

bool wyglada_na_adres(std::u32string_view segment) {
  const std::u32string wielki = text::wielkie(segment);
  return ma_kod_pocztowy(wielki) || zaczyna_od_ulicy(wielki) || krotki_z_numerem(wielki);
}

}  // namespace wira::readers

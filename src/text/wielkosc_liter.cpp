// Full default case mapping on the generated Unicode tables, code point by code
// point, with the one contextual rule of the root locale: the final capital sigma.
#include "text/wielkosc_liter.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "text/tablice_unicode.h"
#include "text/utf8.h"

namespace wira::text {
namespace {

using unicode::Ciag;
using unicode::rekord;

constexpr char32_t SIGMA = 0x03A3, SIGMA_KONCOWA = 0x03C2;

// The tables hold every code point whose record carries the *_CIAG bit.
void dopisz_ciag(std::u32string& w, std::span<const Ciag> ciagi, char32_t z) {
  const auto it = std::lower_bound(ciagi.begin(), ciagi.end(), z,
                                   [](const Ciag& c, char32_t szukany) { return c.znak < szukany; });
  for (char32_t m : it->mapa)
    if (m != 0) w.push_back(m);
}

char32_t przesun(char32_t z, std::int32_t delta) {
  return static_cast<char32_t>(static_cast<std::int32_t>(z) + delta);
}

// Whether the nearest character before `i` (krok -1) or after it (krok +1) that is
// not case-ignorable is cased. Stepping back from 0 wraps past size() and stops.
bool z_wielkoscia_obok(std::u32string_view t, std::size_t i, std::size_t krok) {
  for (std::size_t j = i + krok; j < t.size(); j += krok) {
    const std::uint16_t cechy = rekord(t[j]).cechy;
    if ((cechy & unicode::POMIJANY) == 0) return (cechy & unicode::Z_WIELKOSCIA) != 0;
  }
  return false;
}

// Unicode's Final_Sigma condition, as ICU tests it in the root locale.
bool sigma_koncowa(std::u32string_view t, std::size_t i) {
  return z_wielkoscia_obok(t, i, static_cast<std::size_t>(-1)) && !z_wielkoscia_obok(t, i, 1);
}

}  // namespace

std::u32string wielkie(std::u32string_view t) {
  std::u32string w;
  w.reserve(t.size());
  for (char32_t z : t) {
    if (z < 0x80) {
      w.push_back(z >= 'a' && z <= 'z' ? z - 32 : z);
      continue;
    }
    const unicode::Rekord& r = rekord(z);
    if (r.cechy & unicode::WIELKA_CIAG) {
      dopisz_ciag(w, unicode::WIELKIE_CIAGI, z);
    } else {
      w.push_back(przesun(z, r.wielka));
    }
  }
  return w;
}

std::u32string male(std::u32string_view t) {
  std::u32string w;
  w.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t z = t[i];
    if (z < 0x80) {
      w.push_back(z >= 'A' && z <= 'Z' ? z + 32 : z);
      continue;
    }
    const unicode::Rekord& r = rekord(z);
    if (r.cechy & unicode::MALA_CIAG) {
      dopisz_ciag(w, unicode::MALE_CIAGI, z);
    } else if (z == SIGMA && sigma_koncowa(t, i)) {
      w.push_back(SIGMA_KONCOWA);
    } else {
      w.push_back(przesun(z, r.mala));
    }
  }
  return w;
}

std::string wielkie_utf8(std::string_view t) { return do_utf8(wielkie(z_utf8(t))); }
std::string male_utf8(std::string_view t) { return do_utf8(male(z_utf8(t))); }

}  // namespace wira::text

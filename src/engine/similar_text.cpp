// similar_text written by hand (no library has this exact tie-break): the common
// runs of two or more characters are found once, then each range keeps the ones
// that still reach into it.
#include "engine/similar_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace wira {
namespace {

// Half-open ranges of `a` and `b` still to be compared.
struct Zakres {
  std::size_t od_a, do_a, od_b, do_b;
};

// A longest common substring: its length and where it starts in `a` and `b`.
struct Trafienie {
  std::size_t dlugosc = 0, i = 0, j = 0;
};

// Below this many pairs of positions the plain dynamic programme is quicker
// than collecting runs.
constexpr std::size_t MALE_WEJSCIE = 1024;

// Sums the longest common substrings of the pieces left and right of each one.
// An explicit stack, because the depth can reach the length of the texts.
template <typename Szukaj>
std::size_t zlicz(std::size_t na, std::size_t nb, Szukaj&& najdluzszy) {
  std::size_t suma = 0;
  std::vector<Zakres> stos{{0, na, 0, nb}};
  while (!stos.empty()) {
    const Zakres z = stos.back();
    stos.pop_back();
    if (z.od_a == z.do_a || z.od_b == z.do_b) continue;
    const Trafienie t = najdluzszy(z);
    if (t.dlugosc == 0) continue;
    suma += t.dlugosc;
    stos.push_back({z.od_a, t.i, z.od_b, t.j});
    stos.push_back({t.i + t.dlugosc, z.do_a, t.j + t.dlugosc, z.do_b});
  }
  return suma;
}

// One row of run lengths, filled from the last row of `a` up: run(i, j) is
// run(i+1, j+1) + 1 where a[i] equals b[j].
Trafienie najdluzszy_dp(std::u32string_view a, std::u32string_view b, const Zakres& z,
                        std::vector<std::size_t>& wiersz) {
  const std::size_t n = z.do_b - z.od_b;
  wiersz.assign(n + 1, 0);
  Trafienie najlepsze;
  for (std::size_t i = z.do_a; i-- > z.od_a;) {
    std::size_t max_wiersza = 0, j_max = 0;
    for (std::size_t j = 0; j < n; ++j) {
      wiersz[j] = a[i] == b[z.od_b + j] ? wiersz[j + 1] + 1 : 0;
      if (wiersz[j] > max_wiersza) {
        max_wiersza = wiersz[j];
        j_max = j;
      }
    }
    // Rows go upwards, so an equal run in an earlier row wins.
    if (max_wiersza > 0 && max_wiersza >= najlepsze.dlugosc) najlepsze = {max_wiersza, i, z.od_b + j_max};
  }
  return najlepsze;
}

// A common run a[i, i+dlugosc) == b[j, j+dlugosc), or the part of one that lies
// inside a range.
struct Odcinek {
  uint32_t i = 0, j = 0, dlugosc = 0;
};

// Longer first, then earlier in `a`, then earlier in `b`.
bool lepszy(const Odcinek& o, const Odcinek& od) {
  if (o.dlugosc != od.dlugosc) return o.dlugosc > od.dlugosc;
  return o.i != od.i ? o.i < od.i : o.j < od.j;
}

uint32_t roznica(uint32_t x, uint32_t y) { return x > y ? x - y : 0; }

// A range still to be compared with the runs that reach into it by two or more
// characters, already cut to it, and the best of them.
struct Wezel {
  uint32_t od_a, do_a, od_b, do_b;
  uint32_t od, do_;  // its runs are odcinki[od, do_)
  Odcinek najlepszy;
};

// Buffers kept per thread between calls, since names are compared by the
// thousand and the work per pair is small.
struct Pamiec {
  std::vector<uint64_t> klucze;   // open addressing: a pair of characters of `b`
  std::vector<uint32_t> numery;   // its number + 1, or 0 for an empty slot
  std::vector<uint32_t> poczatek; // pair k starts in b at pozycje[poczatek[k] .. poczatek[k+1])
  std::vector<uint32_t> pozycje, para_b;
  std::vector<Odcinek> odcinki;
  std::vector<Wezel> stos;

  void zwolnij_duze() {
    constexpr std::size_t DUZO = 1 << 16;
    if (klucze.capacity() > DUZO || odcinki.capacity() > DUZO || pozycje.capacity() > DUZO) *this = Pamiec{};
  }
};

uint64_t para(std::u32string_view t, std::size_t p) { return (uint64_t{t[p]} << 32) | t[p + 1]; }

// Numbers the distinct pairs of neighbouring characters of `b` and lists where
// each starts, in ascending order.
class Pary {
 public:
  Pary(std::u32string_view b, Pamiec& p) : p_(p) {
    const std::size_t par = b.size() - 1;
    std::size_t rozmiar = 16;
    while (rozmiar < 2 * par) rozmiar *= 2;
    maska_ = rozmiar - 1;
    przesuniecie_ = 64 - static_cast<unsigned>(__builtin_ctzll(rozmiar));
    p.klucze.resize(rozmiar);
    p.numery.assign(rozmiar, 0);
    p.para_b.resize(par);
    p.poczatek.assign(par + 2, 0);
    uint32_t liczba = 0;
    for (std::size_t j = 0; j < par; ++j) {
      const uint64_t klucz = para(b, j);
      std::size_t s = kubel(klucz);
      while (p.numery[s] != 0 && p.klucze[s] != klucz) s = (s + 1) & maska_;
      if (p.numery[s] == 0) {
        p.klucze[s] = klucz;
        p.numery[s] = ++liczba;
      }
      p.para_b[j] = p.numery[s] - 1;
      ++p.poczatek[p.numery[s] + 1];
    }
    for (uint32_t k = 1; k <= liczba; ++k) p.poczatek[k + 1] += p.poczatek[k];
    p.pozycje.resize(par);
    for (std::size_t j = 0; j < par; ++j) p.pozycje[p.poczatek[p.para_b[j] + 1]++] = static_cast<uint32_t>(j);
  }

  // Where the pair starting at t[p] starts in `b`, as [first, last).
  std::pair<const uint32_t*, const uint32_t*> w_b(uint64_t klucz) const {
    for (std::size_t s = kubel(klucz); p_.numery[s] != 0; s = (s + 1) & maska_) {
      if (p_.klucze[s] != klucz) continue;
      const uint32_t k = p_.numery[s] - 1;
      return {p_.pozycje.data() + p_.poczatek[k], p_.pozycje.data() + p_.poczatek[k + 1]};
    }
    return {nullptr, nullptr};
  }

 private:
  std::size_t kubel(uint64_t klucz) const { return (klucz * 0x9E3779B97F4A7C15ULL) >> przesuniecie_; }

  Pamiec& p_;
  std::size_t maska_ = 0;
  unsigned przesuniecie_ = 0;
};

// Every maximal run of two or more characters: it starts where a pair agrees
// and the characters before it do not. Runs come in order of i, then j, so the
// first strictly longer one is the best.
Odcinek dlugie_odcinki(std::u32string_view a, std::u32string_view b, Pamiec& p) {
  const Pary pary(b, p);
  p.odcinki.clear();
  Odcinek najlepszy;
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    auto [j, koniec] = pary.w_b(para(a, i));
    const char32_t poprzedni = i > 0 ? a[i - 1] : 0;
    for (; j != koniec; ++j) {
      if (i > 0 && *j > 0 && b[*j - 1] == poprzedni) continue;  // inside a run already found
      const std::size_t granica = std::min(a.size() - i, b.size() - *j);
      std::size_t dlugosc = 2;
      while (dlugosc < granica && a[i + dlugosc] == b[*j + dlugosc]) ++dlugosc;
      const Odcinek o{static_cast<uint32_t>(i), *j, static_cast<uint32_t>(dlugosc)};
      if (o.dlugosc > najlepszy.dlugosc) najlepszy = o;
      p.odcinki.push_back(o);
    }
  }
  return najlepszy;
}

// Where no two neighbouring characters agree, each row takes the first
// agreeing character after the last one taken.
std::size_t pojedyncze(std::u32string_view a, std::u32string_view b, const Wezel& w) {
  std::size_t suma = 0, od_b = w.od_b;
  for (std::size_t i = w.od_a; i < w.do_a && od_b < w.do_b; ++i) {
    for (std::size_t j = od_b; j < w.do_b; ++j) {
      if (b[j] == a[i]) {
        ++suma;
        od_b = j + 1;
        break;
      }
    }
  }
  return suma;
}

// Cuts the node's runs to the ranges before and after its best one: those
// before go to the front of its slice, those after to the back. No run reaches
// into both, or it would be longer than the best one in this range.
void podziel(const Wezel& w, std::vector<Odcinek>& odcinki, std::vector<Wezel>& stos) {
  const Odcinek& t = w.najlepszy;
  Wezel przed{w.od_a, t.i, w.od_b, t.j, w.od, w.od, {}};
  Wezel po{t.i + t.dlugosc, w.do_a, t.j + t.dlugosc, w.do_b, w.do_, w.do_, {}};
  for (uint32_t k = w.od; k < po.od;) {
    const Odcinek o = odcinki[k];
    if (o.i < t.i && o.j < t.j) {
      const uint32_t dlugosc = std::min({o.dlugosc, t.i - o.i, t.j - o.j});
      if (dlugosc >= 2) {
        const Odcinek uciety{o.i, o.j, dlugosc};
        if (lepszy(uciety, przed.najlepszy)) przed.najlepszy = uciety;
        odcinki[przed.do_++] = uciety;
      }
      ++k;
      continue;
    }
    const uint32_t przesuniecie = std::max(roznica(po.od_a, o.i), roznica(po.od_b, o.j));
    if (o.dlugosc < przesuniecie + 2) {
      ++k;
      continue;
    }
    const Odcinek uciety{o.i + przesuniecie, o.j + przesuniecie, o.dlugosc - przesuniecie};
    if (lepszy(uciety, po.najlepszy)) po.najlepszy = uciety;
    odcinki[k] = odcinki[--po.od];
    odcinki[po.od] = uciety;
  }
  stos.push_back(przed);
  stos.push_back(po);
}

// The recursion over ranges, on an explicit stack. Each range's longest common
// substring is its best run; a range without runs has single characters only.
std::size_t zlicz_odcinkami(std::u32string_view a, std::u32string_view b, Pamiec& p) {
  const Odcinek najlepszy = dlugie_odcinki(a, b, p);
  p.stos.clear();
  p.stos.push_back({0, static_cast<uint32_t>(a.size()), 0, static_cast<uint32_t>(b.size()), 0,
                    static_cast<uint32_t>(p.odcinki.size()), najlepszy});
  std::size_t suma = 0;
  while (!p.stos.empty()) {
    const Wezel w = p.stos.back();
    p.stos.pop_back();
    if (w.od_a == w.do_a || w.od_b == w.do_b) continue;
    if (w.od == w.do_) {
      suma += pojedyncze(a, b, w);
      continue;
    }
    suma += w.najlepszy.dlugosc;
    podziel(w, p.odcinki, p.stos);
  }
  return suma;
}

}  // namespace

std::size_t similar_text_dp(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> wiersz;
  return zlicz(a.size(), b.size(), [&](const Zakres& z) { return najdluzszy_dp(a, b, z, wiersz); });
}

std::size_t similar_text(std::u32string_view a, std::u32string_view b) {
  if (a.empty() || b.empty()) return 0;
  constexpr std::size_t NAJWIECEJ = std::numeric_limits<uint32_t>::max() / 2;
  if (a.size() * b.size() <= MALE_WEJSCIE || a.size() > NAJWIECEJ || b.size() > NAJWIECEJ)
    return similar_text_dp(a, b);
  thread_local Pamiec pamiec;
  const std::size_t wynik = zlicz_odcinkami(a, b, pamiec);
  pamiec.zwolnij_duze();
  return wynik;
}

}  // namespace wira

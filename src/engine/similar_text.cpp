// similar_text written by hand (no library has this exact tie-break): the longer
// common runs are found once, then each range keeps the ones that still reach
// into it; ranges left with short runs only are searched directly.
#include "engine/similar_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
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

// A common run a[od, do_) == b[od + przekatna, do_ + przekatna], or the part
// of one that lies inside a range.
struct Odcinek {
  int32_t od = 0, do_ = 0, przekatna = 0;
};

// Longer first, then earlier in `a`, then earlier in `b`.
bool lepszy(const Odcinek& o, const Odcinek& od) {
  const int32_t dlugosc = o.do_ - o.od, inna = od.do_ - od.od;
  if (dlugosc != inna) return dlugosc > inna;
  return o.od != od.od ? o.od < od.od : o.przekatna < od.przekatna;
}

// A range still to be compared with the runs that reach into it by
// NAJKROTSZY_ODCINEK or more characters, already cut to it, and the best of them.
struct Wezel {
  int32_t od_a, do_a, od_b, do_b;
  uint32_t od, do_;  // its runs are odcinki[od, do_)
  Odcinek najlepszy;
};

// Runs are found through an index of the pairs of neighbouring characters of `b`.
constexpr int32_t DLUGOSC_PARY = 2;
// The shortest run the fast path collects; shorter ones, most of them chance
// agreements, are looked up only in the ranges that have nothing longer. It is
// one more than a pair by construction: a range left without collected runs then
// holds pairs and single characters only, and those are what `krotkie` finds with
// the same index. A longer minimum would leave runs of three that nothing finds.
constexpr int32_t NAJKROTSZY_ODCINEK = DLUGOSC_PARY + 1;

constexpr uint32_t BRAK = std::numeric_limits<uint32_t>::max();
constexpr uint32_t BRAK_W_B = BRAK - 1;  // never equal to BRAK, nor to a slot

// Buffers kept per thread between calls, since names are compared by the
// thousand and the work per pair is small.
struct Pamiec {
  std::vector<uint64_t> klucze;      // open addressing: a pair of characters of `b`
  std::vector<uint32_t> glowa;       // its first start in `b`, or BRAK for an empty slot
  std::vector<uint32_t> nastepna;    // the next start in `b` of the same pair
  std::vector<uint32_t> poprzednia;  // [j] is the slot of the pair at j - 1 of `b`
  std::vector<uint32_t> slot_a;      // the slot of the pair at i of `a`, or BRAK
  std::vector<Odcinek> odcinki;      // only grows; the runs of this call are the first `liczba_odcinkow`
  std::size_t liczba_odcinkow = 0;
  std::vector<Wezel> stos;

  void zwolnij_duze() {
    constexpr std::size_t DUZO = 1 << 16;
    if (klucze.capacity() > DUZO || slot_a.capacity() > DUZO || odcinki.capacity() > DUZO) *this = Pamiec{};
  }
};

// Buffers lent to one call and taken back after it. A thread_local Pamiec would
// need no lock, but with mingw-w64's winpthreads the storage of a thread_local
// object can be freed before its destructor runs at thread exit, which then
// frees another allocation's bytes: so the buffers live in a pool instead.
class PozyczonaPamiec {
 public:
  PozyczonaPamiec() {
    std::lock_guard blokada(mutex());
    auto& wolne = pula();
    if (wolne.empty()) {
      pamiec_ = std::make_unique<Pamiec>();
    } else {
      pamiec_ = std::move(wolne.back());
      wolne.pop_back();
    }
  }
  ~PozyczonaPamiec() {
    pamiec_->zwolnij_duze();
    std::lock_guard blokada(mutex());
    pula().push_back(std::move(pamiec_));
  }
  PozyczonaPamiec(const PozyczonaPamiec&) = delete;
  PozyczonaPamiec& operator=(const PozyczonaPamiec&) = delete;
  Pamiec& operator*() { return *pamiec_; }

 private:
  // At most as many as calls ever ran at once.
  static std::vector<std::unique_ptr<Pamiec>>& pula() {
    static std::vector<std::unique_ptr<Pamiec>> wolne;
    return wolne;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::unique_ptr<Pamiec> pamiec_;
};

uint64_t para(std::u32string_view t, std::size_t p) {
  static_assert(DLUGOSC_PARY == 2, "a key holds two characters");
  return (uint64_t{t[p]} << 32) | t[p + 1];
}

// The pairs of neighbouring characters of `b` in a hash table, each slot with
// the chain of the pair's starts in ascending order.
class Pary {
 public:
  Pary(std::u32string_view b, Pamiec& p) : p_(p) {
    const std::size_t par = b.size() - 1;
    std::size_t rozmiar = 16;
    while (rozmiar < 2 * par) rozmiar *= 2;
    maska_ = rozmiar - 1;
    przesuniecie_ = 64 - static_cast<unsigned>(__builtin_ctzll(rozmiar));
    p.klucze.resize(rozmiar);
    p.glowa.assign(rozmiar, BRAK);
    p.nastepna.resize(par);
    p.poprzednia.resize(par + 1);
    p.poprzednia[0] = BRAK_W_B;
    for (std::size_t j = par; j-- > 0;) {
      const uint64_t klucz = para(b, j);
      std::size_t s = kubel(klucz);
      while (p.glowa[s] != BRAK && p.klucze[s] != klucz) s = (s + 1) & maska_;
      p.klucze[s] = klucz;
      p.nastepna[j] = p.glowa[s];
      p.glowa[s] = static_cast<uint32_t>(j);
      p.poprzednia[j + 1] = static_cast<uint32_t>(s);
    }
  }

  // The slot of a pair, or BRAK if `b` does not have it.
  uint32_t slot(uint64_t klucz) const {
    for (std::size_t s = kubel(klucz); p_.glowa[s] != BRAK; s = (s + 1) & maska_)
      if (p_.klucze[s] == klucz) return static_cast<uint32_t>(s);
    return BRAK;
  }

 private:
  std::size_t kubel(uint64_t klucz) const { return (klucz * 0x9E3779B97F4A7C15ULL) >> przesuniecie_; }

  Pamiec& p_;
  std::size_t maska_ = 0;
  unsigned przesuniecie_ = 0;
};

// Names hold a few runs per character. Texts built to agree everywhere (a
// small alphabet, long repeats) can hold up to |a|·|b| of them; past this many
// the dynamic programme, whose memory is O(|b|), takes over.
std::size_t najwiecej_odcinkow(std::size_t na, std::size_t nb) { return 16 * (na + nb) + 4096; }

// Every maximal run of NAJKROTSZY_ODCINEK or more characters: it starts where a pair agrees
// and the pairs one step before do not. Runs come in order of start in `a`,
// then in `b`, so the first strictly longer one is the best. Nothing when
// there are too many.
std::optional<Odcinek> dlugie_odcinki(std::u32string_view a, std::u32string_view b, Pamiec& p) {
  const Pary pary(b, p);
  const uint32_t* glowa = p.glowa.data();
  const uint32_t* nastepna = p.nastepna.data();
  const uint32_t* poprzednia = p.poprzednia.data();
  const char32_t* znaki_a = a.data();
  const char32_t* znaki_b = b.data();
  std::size_t liczba = 0;
  const std::size_t najwiecej = najwiecej_odcinkow(a.size(), b.size());
  if (p.odcinki.size() < 64) p.odcinki.resize(64);
  Odcinek* odcinki = p.odcinki.data();
  Odcinek najlepszy;
  int32_t najdluzszy = 0;
  uint32_t poprzedni = BRAK;  // the slot of the pair of `a` one step before
  p.slot_a.resize(a.size());
  p.slot_a[a.size() - 1] = BRAK;
  for (std::size_t i = 0; i + DLUGOSC_PARY <= a.size(); ++i) {
    const uint32_t s = pary.slot(para(a, i));
    p.slot_a[i] = s;
    if (s == BRAK) {
      poprzedni = BRAK;
      continue;
    }
    for (uint32_t j = glowa[s]; j != BRAK; j = nastepna[j]) {
      if (poprzednia[j] == poprzedni) continue;  // inside a run already found
      const std::size_t granica = std::min(a.size() - i, b.size() - j);
      // The pair agrees; the character after it decides, and most chance pairs end here.
      if (granica < NAJKROTSZY_ODCINEK || znaki_a[i + DLUGOSC_PARY] != znaki_b[j + DLUGOSC_PARY]) continue;
      std::size_t dlugosc = NAJKROTSZY_ODCINEK;
      while (dlugosc < granica && znaki_a[i + dlugosc] == znaki_b[j + dlugosc]) ++dlugosc;
      const Odcinek o{static_cast<int32_t>(i), static_cast<int32_t>(i + dlugosc),
                      static_cast<int32_t>(j) - static_cast<int32_t>(i)};
      if (o.do_ - o.od > najdluzszy) {
        najdluzszy = o.do_ - o.od;
        najlepszy = o;
      }
      if (liczba == najwiecej) return std::nullopt;
      if (liczba == p.odcinki.size()) {
        p.odcinki.resize(2 * liczba);
        odcinki = p.odcinki.data();
      }
      odcinki[liczba++] = o;
    }
    poprzedni = s;
  }
  p.liczba_odcinkow = liczba;
  return najlepszy;
}

// Where no two neighbouring characters agree, each row takes the first
// agreeing character after the last one taken.
std::size_t pojedyncze(std::u32string_view a, std::u32string_view b, std::size_t od_a, std::size_t do_a,
                       std::size_t od_b, std::size_t do_b) {
  std::size_t suma = 0;
  for (std::size_t i = od_a; i < do_a && od_b < do_b; ++i) {
    for (std::size_t j = od_b; j < do_b; ++j) {
      if (b[j] == a[i]) {
        ++suma;
        od_b = j + 1;
        break;
      }
    }
  }
  return suma;
}

// A range without a common substring of NAJKROTSZY_ODCINEK characters: the first pair that
// agrees in reading order is its longest, the rows above it have single
// agreeing characters at most, and the same holds again after it.
std::size_t krotkie(std::u32string_view a, std::u32string_view b, const Wezel& w, const Pamiec& p) {
  std::size_t suma = 0;
  auto i = static_cast<std::size_t>(w.od_a), od_b = static_cast<std::size_t>(w.od_b);
  const auto do_a = static_cast<std::size_t>(w.do_a), do_b = static_cast<std::size_t>(w.do_b);
  while (i < do_a && od_b < do_b) {
    std::size_t wiersz = i, j = BRAK;
    for (; wiersz + DLUGOSC_PARY <= do_a; ++wiersz) {
      const uint32_t s = p.slot_a[wiersz];
      if (s == BRAK) continue;
      for (j = p.glowa[s]; j < od_b; j = p.nastepna[j]) {
      }
      if (j != BRAK && j + DLUGOSC_PARY <= do_b) break;
      j = BRAK;
    }
    if (j == BRAK) return suma + pojedyncze(a, b, i, do_a, od_b, do_b);
    suma += pojedyncze(a, b, i, wiersz, od_b, j) + DLUGOSC_PARY;
    i = wiersz + DLUGOSC_PARY;
    od_b = j + DLUGOSC_PARY;
  }
  return suma;
}

// Cuts the node's runs to the ranges before and after its best one: those
// before go to the front of its slice, those after to the back. No run reaches
// into both, or it would be longer than the best one in this range.
void podziel(const Wezel& w, Odcinek* odcinki, std::vector<Wezel>& stos) {
  const Odcinek& t = w.najlepszy;
  Wezel przed{w.od_a, t.od, w.od_b, t.od + t.przekatna, w.od, w.od, {}};
  Wezel po{t.do_, w.do_a, t.do_ + t.przekatna, w.do_b, w.do_, w.do_, {}};
  for (uint32_t k = w.od; k < po.od;) {
    const Odcinek o = odcinki[k];
    const int32_t koniec = std::min({o.do_, przed.do_a, przed.do_b - o.przekatna});
    if (koniec - o.od >= NAJKROTSZY_ODCINEK) {
      const Odcinek uciety{o.od, koniec, o.przekatna};
      if (lepszy(uciety, przed.najlepszy)) przed.najlepszy = uciety;
      odcinki[przed.do_++] = uciety;
      ++k;
      continue;
    }
    const int32_t poczatek = std::max({o.od, po.od_a, po.od_b - o.przekatna});
    if (o.do_ - poczatek < NAJKROTSZY_ODCINEK) {
      ++k;
      continue;
    }
    const Odcinek uciety{poczatek, o.do_, o.przekatna};
    if (lepszy(uciety, po.najlepszy)) po.najlepszy = uciety;
    odcinki[k] = odcinki[--po.od];
    odcinki[po.od] = uciety;
  }
  stos.push_back(przed);
  stos.push_back(po);
}

// The recursion over ranges, on an explicit stack. Each range's longest common
// substring is its best run; a range without runs has shorter ones only.
std::optional<std::size_t> zlicz_odcinkami(std::u32string_view a, std::u32string_view b, Pamiec& p) {
  const std::optional<Odcinek> najlepszy = dlugie_odcinki(a, b, p);
  if (!najlepszy) return std::nullopt;
  p.stos.clear();
  p.stos.push_back({0, static_cast<int32_t>(a.size()), 0, static_cast<int32_t>(b.size()), 0,
                    static_cast<uint32_t>(p.liczba_odcinkow), *najlepszy});
  std::size_t suma = 0;
  while (!p.stos.empty()) {
    const Wezel w = p.stos.back();
    p.stos.pop_back();
    if (w.od_a == w.do_a || w.od_b == w.do_b) continue;
    if (w.od == w.do_) {
      suma += krotkie(a, b, w, p);
      continue;
    }
    suma += static_cast<std::size_t>(w.najlepszy.do_ - w.najlepszy.od);
    podziel(w, p.odcinki.data(), p.stos);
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
  constexpr std::size_t NAJWIECEJ = std::numeric_limits<int32_t>::max() / 4;
  // Positions are kept in 32 bits; texts beyond that take the slow way.
  if (a.size() > NAJWIECEJ || b.size() > NAJWIECEJ) return similar_text_dp(a, b);
  std::optional<std::size_t> wynik;
  {
    PozyczonaPamiec pamiec;
    wynik = zlicz_odcinkami(a, b, *pamiec);
  }
  return wynik ? *wynik : similar_text_dp(a, b);
}

}  // namespace wira

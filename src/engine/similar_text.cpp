// similar_text written by hand (no library has this exact tie-break): each longest
// common substring is found from the places where pairs of characters agree.
#include "engine/similar_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wira {
namespace {

// Half-open ranges of `a` and `b` still to be compared.
struct Zakres {
  std::size_t od_a, do_a, od_b, do_b;
  // No common substring here is longer than this: a piece of a range cannot
  // hold more than the range's own longest one.
  std::size_t najwiecej;
};

// A longest common substring: its length and where it starts in `a` and `b`.
struct Trafienie {
  std::size_t dlugosc = 0, i = 0, j = 0;
};

// Below this many pairs of positions the plain dynamic programme is quicker
// than building the lists.
constexpr std::size_t MALE_WEJSCIE = 1024;

// Sums the longest common substrings of the pieces left and right of each one.
// An explicit stack, because the depth can reach the length of the texts.
template <typename Szukaj>
std::size_t zlicz(std::size_t na, std::size_t nb, Szukaj&& najdluzszy) {
  std::size_t suma = 0;
  std::vector<Zakres> stos{{0, na, 0, nb, std::min(na, nb)}};
  while (!stos.empty()) {
    const Zakres z = stos.back();
    stos.pop_back();
    if (z.od_a == z.do_a || z.od_b == z.do_b) continue;
    const Trafienie t = najdluzszy(z);
    if (t.dlugosc == 0) continue;
    suma += t.dlugosc;
    stos.push_back({z.od_a, t.i, z.od_b, t.j, t.dlugosc});
    stos.push_back({t.i + t.dlugosc, z.do_a, t.j + t.dlugosc, z.do_b, t.dlugosc});
  }
  return suma;
}

// Numbers the distinct characters of `b` 0, 1, 2...; other characters get -1.
class Klasy {
 public:
  explicit Klasy(std::u32string_view b) {
    male_.fill(-1);
    for (char32_t z : b) {
      if (z < MALE && male_[z] < 0) male_[z] = liczba_malych_++;
      if (z >= MALE) inne_.push_back(z);
    }
    std::sort(inne_.begin(), inne_.end());
    inne_.erase(std::unique(inne_.begin(), inne_.end()), inne_.end());
  }

  int32_t klasa(char32_t z) const {
    if (z < MALE) return male_[z];
    const auto it = std::lower_bound(inne_.begin(), inne_.end(), z);
    if (it == inne_.end() || *it != z) return -1;
    return liczba_malych_ + static_cast<int32_t>(it - inne_.begin());
  }

  std::size_t liczba() const { return static_cast<std::size_t>(liczba_malych_) + inne_.size(); }

 private:
  static constexpr char32_t MALE = 0x180;  // ASCII, Latin-1 and Latin Extended-A by table
  std::array<int32_t, MALE> male_;
  int32_t liczba_malych_ = 0;
  std::vector<char32_t> inne_;
};

// Numbers the pairs of neighbouring characters of `b`, given as character
// classes; other pairs get -1. A table for the usual few classes, else a sorted list.
class NumeryPar {
 public:
  NumeryPar(const std::vector<int32_t>& klasa_b, std::size_t klas) : klas_(klas) {
    if (klas <= 256) {
      tabela_.assign(klas * klas, -1);
      for (std::size_t j = 0; j + 1 < klasa_b.size(); ++j) {
        int32_t& numer = tabela_[klucz(klasa_b[j], klasa_b[j + 1])];
        if (numer < 0) numer = liczba_++;
      }
      return;
    }
    for (std::size_t j = 0; j + 1 < klasa_b.size(); ++j)
      posortowane_.push_back(klucz(klasa_b[j], klasa_b[j + 1]));
    std::sort(posortowane_.begin(), posortowane_.end());
    posortowane_.erase(std::unique(posortowane_.begin(), posortowane_.end()), posortowane_.end());
    liczba_ = static_cast<int32_t>(posortowane_.size());
  }

  int32_t numer(int32_t pierwszy, int32_t drugi) const {
    if (pierwszy < 0 || drugi < 0) return -1;
    const std::size_t k = klucz(pierwszy, drugi);
    if (!tabela_.empty()) return tabela_[k];
    const auto it = std::lower_bound(posortowane_.begin(), posortowane_.end(), k);
    return it != posortowane_.end() && *it == k ? static_cast<int32_t>(it - posortowane_.begin()) : -1;
  }

  std::size_t liczba() const { return static_cast<std::size_t>(liczba_); }

 private:
  std::size_t klucz(int32_t pierwszy, int32_t drugi) const {
    return static_cast<std::size_t>(pierwszy) * klas_ + static_cast<std::size_t>(drugi);
  }

  std::size_t klas_;
  int32_t liczba_ = 0;
  std::vector<int32_t> tabela_;
  std::vector<std::size_t> posortowane_;
};

// The starts in `b` of each class (a character or a pair of neighbours), in
// ascending order, one list after another.
struct Listy {
  std::vector<std::size_t> poczatek;  // class k's positions are pozycje[poczatek[k] .. poczatek[k+1])
  std::vector<std::size_t> pozycje;

  Listy(const std::vector<int32_t>& klasa, std::size_t klas) : poczatek(klas + 1, 0), pozycje(klasa.size()) {
    for (int32_t k : klasa)
      if (k >= 0) ++poczatek[static_cast<std::size_t>(k) + 1];
    for (std::size_t k = 0; k < klas; ++k) poczatek[k + 1] += poczatek[k];
    std::vector<std::size_t> wolne(poczatek.begin(), poczatek.end() - 1);
    for (std::size_t j = 0; j < klasa.size(); ++j)
      if (klasa[j] >= 0) pozycje[wolne[static_cast<std::size_t>(klasa[j])]++] = j;
  }

  // The positions of class k from `od` on.
  std::pair<const std::size_t*, const std::size_t*> od(int32_t k, std::size_t od) const {
    const std::size_t* poczatek_listy = pozycje.data() + poczatek[static_cast<std::size_t>(k)];
    const std::size_t* koniec_listy = pozycje.data() + poczatek[static_cast<std::size_t>(k) + 1];
    // Most lists hold a few positions; a walk beats a binary search there.
    if (koniec_listy - poczatek_listy > 8)
      return {std::lower_bound(poczatek_listy, koniec_listy, od), koniec_listy};
    while (poczatek_listy != koniec_listy && *poczatek_listy < od) ++poczatek_listy;
    return {poczatek_listy, koniec_listy};
  }
};

// Finds longest common substrings row by row: for a row starting at a[i], only
// the starts j in `b` where the pair a[i], a[i+1] occurs can hold a run longer
// than the best so far of at least one, and most of those fail at the far end
// of that length. A mismatch found on a diagonal is remembered, so the rows
// below it on that diagonal skip it without comparing.
class Wystapienia {
 public:
  Wystapienia(std::u32string_view a, std::u32string_view b) : a_(a), b_(b) {
    const Klasy klasy(b);
    std::vector<int32_t> klasa_a(a.size()), klasa_b(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) klasa_a[i] = klasy.klasa(a[i]);
    for (std::size_t j = 0; j < b.size(); ++j) klasa_b[j] = klasy.klasa(b[j]);
    const NumeryPar pary(klasa_b, klasy.liczba());
    para_a_.assign(a.size(), -1);
    for (std::size_t i = 0; i + 1 < a.size(); ++i) para_a_[i] = pary.numer(klasa_a[i], klasa_a[i + 1]);
    std::vector<int32_t> para_b(b.size(), -1);
    for (std::size_t j = 0; j + 1 < b.size(); ++j) para_b[j] = pary.numer(klasa_b[j], klasa_b[j + 1]);
    znaki_.emplace(klasa_b, klasy.liczba());
    pary_.emplace(para_b, pary.liczba());
    klasa_a_ = std::move(klasa_a);
    niezgodnosc_.assign(a.size() + b.size(), -1);
  }

  Trafienie najdluzszy(const Zakres& z) {
    const std::size_t najwiecej = std::min(z.najwiecej, z.do_b - z.od_b);
    Trafienie najlepsze;
    for (std::size_t i = z.od_a; i < z.do_a; ++i) {
      // Rows too short to beat the best, or a best that nothing can beat, end the search.
      if (z.do_a - i <= najlepsze.dlugosc || najlepsze.dlugosc == najwiecej) break;
      std::size_t j = 0;
      const std::size_t dlugosc = dluzszy_w_wierszu(i, z, najlepsze.dlugosc + 1, j);
      if (dlugosc > 0) najlepsze = {dlugosc, i, j};
    }
    return najlepsze;
  }

 private:
  // The longest run from a[i] if it has at least `co_najmniej` characters,
  // else 0; `j` gets its earliest start in `b`.
  std::size_t dluzszy_w_wierszu(std::size_t i, const Zakres& z, std::size_t co_najmniej, std::size_t& j) {
    // Runs of two or more start where the pair starts. Once a run is found,
    // only a longer one at a later start can take its place.
    std::size_t najdluzszy = 0;
    std::size_t wymagane = std::max<std::size_t>(co_najmniej, 2);
    if (i + 1 < z.do_a && para_a_[i] >= 0) {
      for (auto [p, koniec] = pary_->od(para_a_[i], z.od_b); p != koniec; ++p) {
        if (i + wymagane > z.do_a || *p + wymagane > z.do_b) break;
        const std::size_t dlugosc = run_co_najmniej(i, *p, wymagane, z);
        if (dlugosc > najdluzszy) {
          najdluzszy = dlugosc;
          j = *p;
          wymagane = dlugosc + 1;
        }
      }
    }
    if (najdluzszy > 0 || co_najmniej > 1 || klasa_a_[i] < 0) return najdluzszy;
    // Nothing longer than one: the first place of a[i] in the range, if any.
    auto [p, koniec] = znaki_->od(klasa_a_[i], z.od_b);
    if (p == koniec || *p >= z.do_b) return 0;
    j = *p;
    return 1;
  }

  // The run from (i, j) if it has at least `wymagane` characters, else 0. The
  // first two agree already; the far end is tried first, then the rest downwards.
  std::size_t run_co_najmniej(std::size_t i, std::size_t j, std::size_t wymagane, const Zakres& z) {
    if (a_[i + wymagane - 1] != b_[j + wymagane - 1]) return 0;
    std::ptrdiff_t& niezgodnosc = niezgodnosc_[j + a_.size() - i];
    const auto wiersz = static_cast<std::ptrdiff_t>(i);
    if (niezgodnosc >= wiersz && niezgodnosc < wiersz + static_cast<std::ptrdiff_t>(wymagane)) return 0;
    for (std::size_t t = wymagane - 1; t-- > 2;) {
      if (a_[i + t] != b_[j + t]) {
        niezgodnosc = static_cast<std::ptrdiff_t>(i + t);
        return 0;
      }
    }
    std::size_t dlugosc = wymagane;
    while (i + dlugosc < z.do_a && j + dlugosc < z.do_b && a_[i + dlugosc] == b_[j + dlugosc]) ++dlugosc;
    if (i + dlugosc < z.do_a && j + dlugosc < z.do_b) niezgodnosc = static_cast<std::ptrdiff_t>(i + dlugosc);
    return dlugosc;
  }

  std::u32string_view a_, b_;
  std::vector<int32_t> klasa_a_, para_a_;  // each character and pair of `a` as a class of `b`, or -1
  std::optional<Listy> znaki_, pary_;
  // Per diagonal j - i, shifted by |a|: a position p of `a` with a[p] != b[p + j - i], or -1.
  std::vector<std::ptrdiff_t> niezgodnosc_;
};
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

}  // namespace

std::size_t similar_text_dp(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> wiersz;
  return zlicz(a.size(), b.size(), [&](const Zakres& z) { return najdluzszy_dp(a, b, z, wiersz); });
}

std::size_t similar_text(std::u32string_view a, std::u32string_view b) {
  if (a.empty() || b.empty()) return 0;
  if (a.size() * b.size() <= MALE_WEJSCIE) return similar_text_dp(a, b);
  Wystapienia wystapienia(a, b);
  return zlicz(a.size(), b.size(), [&](const Zakres& z) { return wystapienia.najdluzszy(z); });
}

}  // namespace wira

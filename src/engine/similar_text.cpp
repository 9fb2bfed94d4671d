// similar_text written by hand (no library has this exact tie-break): each longest
// common substring is found bit-parallel, 64 start positions of `b` per word.
#include "engine/similar_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

// Masks beyond this many 64-bit words (8 MiB) are not built; the plain
// dynamic programme takes over.
constexpr std::size_t LIMIT_SLOW = std::size_t{1} << 20;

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

// For each class (a character or a pair of neighbours) the positions in `b`
// where it starts, one bit each, with the first and the last of them.
struct Zbiory {
  std::size_t odstep = 0;
  std::vector<std::uint64_t> bity;
  std::vector<std::ptrdiff_t> pierwsza, ostatnia;

  template <typename Klasa>
  void zbuduj(std::size_t klas, std::size_t slowa, std::size_t pozycji, Klasa&& klasa) {
    odstep = slowa;
    // One spare zero word per class lets the shifts read past the end.
    bity.assign(klas * slowa, 0);
    pierwsza.assign(klas, -1);
    ostatnia.assign(klas, -1);
    for (std::size_t j = 0; j < pozycji; ++j) {
      const auto k = static_cast<std::size_t>(klasa(j));
      bity[k * slowa + j / 64] |= std::uint64_t{1} << (j % 64);
      if (pierwsza[k] < 0) pierwsza[k] = static_cast<std::ptrdiff_t>(j);
      ostatnia[k] = static_cast<std::ptrdiff_t>(j);
    }
  }
  const std::uint64_t* maska(std::size_t k) const { return bity.data() + k * odstep; }
};

// For every character of `b` the set of its positions, one bit each. For a row
// starting at a[i], R is the set of starts j in `b` where the run from (i, j)
// is longer than t: R for t+1 is R masked with the positions of a[i+t+1]
// shifted down by t+1. So a row is searched 64 starts of `b` per word, only
// over the words where R can still hold a start, and a row that cannot beat
// the best so far is dropped after a term or two. A mismatch found on a
// diagonal is remembered, so the rows below it on that diagonal skip it.
class MaskiZnakow {
 public:
  MaskiZnakow(std::u32string_view a, std::u32string_view b) : odstep_((b.size() + 63) / 64 + 1) {
    const Klasy klasy(b);
    std::vector<int32_t> klasa_b(b.size());
    for (std::size_t j = 0; j < b.size(); ++j) klasa_b[j] = klasy.klasa(b[j]);
    klasa_a_.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) klasa_a_[i] = klasy.klasa(a[i]);
    const NumeryPar pary(klasa_b, klasy.liczba());
    if ((klasy.liczba() + pary.liczba()) * odstep_ > LIMIT_SLOW) return;
    para_a_.assign(a.size(), -1);
    for (std::size_t i = 0; i + 1 < a.size(); ++i) para_a_[i] = pary.numer(klasa_a_[i], klasa_a_[i + 1]);
    znaki_.zbuduj(klasy.liczba(), odstep_, b.size(), [&](std::size_t j) { return klasa_b[j]; });
    pary_.zbuduj(pary.liczba(), odstep_, b.size() - 1,
                 [&](std::size_t j) { return pary.numer(klasa_b[j], klasa_b[j + 1]); });
    r_.resize(odstep_);
    nowe_.resize(odstep_);
    przekatna_zero_ = static_cast<std::ptrdiff_t>(a.size());
    niezgodnosc_.assign(a.size() + b.size(), -1);
    gotowe_ = true;
  }

  bool gotowe() const { return gotowe_; }

  Trafienie najdluzszy(const Zakres& z) {
    const std::size_t dlugosc_b = z.do_b - z.od_b;
    Trafienie najlepsze;
    for (std::size_t i = z.od_a; i < z.do_a; ++i) {
      // Rows too short to beat the best, or a best that fills `b`, end the search.
      if (z.do_a - i <= najlepsze.dlugosc || najlepsze.dlugosc == dlugosc_b) break;
      const std::size_t dlugosc = dluzszy_w_wierszu(i, z, najlepsze.dlugosc);
      if (dlugosc > 0) najlepsze = {dlugosc, i, najnizszy_bit()};
    }
    return najlepsze;
  }

 private:
  // The longest run from a[i] when it is longer than `najlepsza`, else 0; the
  // starts in `b` of such runs are left in r_. The terms up to the best length
  // go first, from the far end back, since that is where most rows fail.
  // Pairs of characters start the row: the first two and the two at the far end.
  std::size_t dluzszy_w_wierszu(std::size_t i, const Zakres& z, std::size_t najlepsza) {
    od_ = static_cast<std::ptrdiff_t>(z.od_b);
    do_ = static_cast<std::ptrdiff_t>(z.do_b) - 1;
    if (najlepsza == 0) {
      if (klasa_a_[i] < 0) return 0;
      if (!dolacz(znaki_, klasa_a_[i], znaki_.maska(static_cast<std::size_t>(klasa_a_[i])), i, 0, 0, z))
        return 0;
    } else {
      // i + najlepsza < do_a, so both pairs lie inside the range of `a`.
      const int32_t poczatek = para_a_[i], koniec = para_a_[i + najlepsza - 1];
      if (poczatek < 0 || koniec < 0) return 0;
      if (!dolacz(pary_, koniec, pary_.maska(static_cast<std::size_t>(poczatek)), i, najlepsza - 1, 1, z))
        return 0;
      if (najlepsza > 3 && !odrzuc_znane(i, najlepsza)) return 0;
      for (std::size_t t = najlepsza - 1; t-- > 2;)
        if (!dolacz(znaki_, klasa_a_[i + t], r_.data(), i, t, 0, z)) return 0;
    }
    std::size_t dlugosc = najlepsza + 1;
    while (i + dlugosc < z.do_a && dolacz(znaki_, klasa_a_[i + dlugosc], r_.data(), i, dlugosc, 0, z))
      ++dlugosc;
    return dlugosc;
  }

  // Drops the starts whose diagonal has a known mismatch within the next
  // `najlepsza` characters: their runs cannot be longer than the best.
  bool odrzuc_znane(std::size_t i, std::size_t najlepsza) {
    const auto wiersz = static_cast<std::ptrdiff_t>(i);
    const std::ptrdiff_t granica = wiersz + static_cast<std::ptrdiff_t>(najlepsza);
    const auto pierwsze = static_cast<std::size_t>(od_) / 64, ostatnie = static_cast<std::size_t>(do_) / 64;
    std::uint64_t jest = 0;
    for (std::size_t w = pierwsze; w <= ostatnie; ++w) {
      for (std::uint64_t bity = r_[w]; bity != 0; bity &= bity - 1) {
        const std::size_t bit = static_cast<std::size_t>(std::countr_zero(bity));
        const std::ptrdiff_t p = niezgodnosc_[w * 64 + bit + przekatna_zero_ - wiersz];
        if (p >= wiersz && p <= granica) r_[w] &= ~(std::uint64_t{1} << bit);
      }
      jest |= r_[w];
    }
    return jest != 0;
  }

  // Remembers, for each start that a term removed by its character, where its
  // diagonal fails: a[i+t] differs from b[j+t].
  void zapamietaj(const std::uint64_t* przed, const std::uint64_t* po, std::size_t pierwsze,
                  std::size_t ostatnie, std::uint64_t maska_pierwszego, std::uint64_t maska_ostatniego,
                  std::size_t i, std::size_t t) {
    for (std::size_t w = pierwsze; w <= ostatnie; ++w) {
      std::uint64_t usuniete = przed[w] & ~po[w];
      if (w == pierwsze) usuniete &= maska_pierwszego;
      if (w == ostatnie) usuniete &= maska_ostatniego;
      for (; usuniete != 0; usuniete &= usuniete - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(usuniete));
        niezgodnosc_[j + static_cast<std::size_t>(przekatna_zero_) - i] = static_cast<std::ptrdiff_t>(i + t);
      }
    }
  }

  // r_ := zrodlo ∩ {j in [od_, do_] : class `klasa` of `zbiory` starts at
  // b[j+t], and j+t+dalej < do_b}, unless that is empty; [od_, do_] then
  // shrinks to the words that hold a start. `zrodlo` is r_ itself or, to
  // start a row, a mask of `zbiory`; `dalej` is 1 for pairs, 0 for characters.
  bool dolacz(const Zbiory& zbiory, int32_t klasa, const std::uint64_t* zrodlo, std::size_t i, std::size_t t,
              std::size_t dalej, const Zakres& z) {
    if (klasa < 0) return false;
    const auto k = static_cast<std::size_t>(klasa);
    const auto przesuniecie = static_cast<std::ptrdiff_t>(t);
    const std::ptrdiff_t od = std::max(od_, zbiory.pierwsza[k] - przesuniecie);
    const std::ptrdiff_t dokad = std::min({do_, zbiory.ostatnia[k] - przesuniecie,
                                           static_cast<std::ptrdiff_t>(z.do_b - 1 - dalej) - przesuniecie});
    if (od > dokad) return false;
    const auto pierwsze = static_cast<std::size_t>(od) / 64, ostatnie = static_cast<std::size_t>(dokad) / 64;
    const std::uint64_t* m = zbiory.maska(k) + t / 64;
    const std::size_t r = t % 64;
    std::uint64_t* cel = nowe_.data();
    if (r == 0) {
      for (std::size_t w = pierwsze; w <= ostatnie; ++w) cel[w] = zrodlo[w] & m[w];
    } else {
      for (std::size_t w = pierwsze; w <= ostatnie; ++w)
        cel[w] = zrodlo[w] & ((m[w] >> r) | (m[w + 1] << (64 - r)));
    }
    const std::uint64_t maska_pierwszego = ~std::uint64_t{0} << (od % 64);
    const std::uint64_t maska_ostatniego = ~std::uint64_t{0} >> (63 - dokad % 64);
    cel[pierwsze] &= maska_pierwszego;
    cel[ostatnie] &= maska_ostatniego;
    if (zrodlo == r_.data() && dalej == 0)
      zapamietaj(zrodlo, cel, pierwsze, ostatnie, maska_pierwszego, maska_ostatniego, i, t);
    std::size_t w = pierwsze;
    while (w <= ostatnie && cel[w] == 0) ++w;
    if (w > ostatnie) return false;
    std::size_t v = ostatnie;
    while (cel[v] == 0) --v;
    od_ = std::max(od, static_cast<std::ptrdiff_t>(w * 64));
    do_ = std::min(dokad, static_cast<std::ptrdiff_t>(v * 64 + 63));
    std::swap(r_, nowe_);
    return true;
  }

  std::size_t najnizszy_bit() const {
    const std::size_t w = static_cast<std::size_t>(od_) / 64;
    return w * 64 + static_cast<std::size_t>(std::countr_zero(r_[w]));
  }

  std::size_t odstep_;  // words per mask
  bool gotowe_ = false;
  std::vector<int32_t> klasa_a_;
  std::vector<int32_t> para_a_;  // the pair a[i], a[i+1] as a pair of `b`, or -1
  Zbiory znaki_, pary_;
  std::vector<std::uint64_t> r_, nowe_;
  std::ptrdiff_t od_ = 0, do_ = 0;  // the starts that r_ may hold
  // Per diagonal j - i, shifted by |a|: a position p of `a` with a[p] != b[p + j - i], or -1.
  std::vector<std::ptrdiff_t> niezgodnosc_;
  std::ptrdiff_t przekatna_zero_ = 0;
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
  MaskiZnakow maski(a, b);
  if (!maski.gotowe()) return similar_text_dp(a, b);
  return zlicz(a.size(), b.size(), [&](const Zakres& z) { return maski.najdluzszy(z); });
}

}  // namespace wira

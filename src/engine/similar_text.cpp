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

// For every character of `b` the set of its positions, one bit each. A row of
// `a` starting at i keeps the set S of end positions j+t with a[i..i+t] equal
// to b[j..j+t]; S shifted by one and masked with a[i+t+1]'s set gives the next
// one, so the row's longest run is found without visiting every j.
class MaskiZnakow {
 public:
  MaskiZnakow(std::u32string_view a, std::u32string_view b) : slowa_((b.size() + 63) / 64) {
    const Klasy klasy(b);
    if (klasy.liczba() * slowa_ > LIMIT_SLOW) return;
    klasa_a_.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) klasa_a_[i] = klasy.klasa(a[i]);
    maski_.assign(klasy.liczba() * slowa_, 0);
    for (std::size_t j = 0; j < b.size(); ++j) {
      const auto k = static_cast<std::size_t>(klasy.klasa(b[j]));
      maski_[k * slowa_ + j / 64] |= std::uint64_t{1} << (j % 64);
    }
    s_.resize(slowa_);
    t_.resize(slowa_);
    gotowe_ = true;
  }

  bool gotowe() const { return gotowe_; }

  Trafienie najdluzszy(const Zakres& z) {
    Okno okno{z.od_b / 64, (z.do_b - 1) / 64, ~std::uint64_t{0} << (z.od_b % 64),
              ~std::uint64_t{0} >> (63 - (z.do_b - 1) % 64)};
    const std::size_t dlugosc_b = z.do_b - z.od_b;
    Trafienie najlepsze;
    for (std::size_t i = z.od_a; i < z.do_a; ++i) {
      // Rows too short to beat the best, or a best that fills `b`, end the search.
      if (z.do_a - i <= najlepsze.dlugosc || najlepsze.dlugosc == dlugosc_b) break;
      const std::size_t dlugosc = najdluzszy_w_wierszu(i, z.do_a, okno);
      if (dlugosc > najlepsze.dlugosc) najlepsze = {dlugosc, i, najnizszy_bit(okno) - (dlugosc - 1)};
    }
    return najlepsze;
  }

 private:
  // The words of a range of `b` and the masks of its first and last word.
  struct Okno {
    std::size_t pierwsze, ostatnie;
    std::uint64_t maska_pierwszego, maska_ostatniego;
  };

  const std::uint64_t* maska(int32_t klasa) const {
    return maski_.data() + static_cast<std::size_t>(klasa) * slowa_;
  }

  // The longest run starting at a[i]; its end positions are left in s_.
  std::size_t najdluzszy_w_wierszu(std::size_t i, std::size_t do_a, const Okno& okno) {
    if (klasa_a_[i] < 0) return 0;
    const std::uint64_t* m = maska(klasa_a_[i]);
    std::uint64_t jest = 0;
    for (std::size_t w = okno.pierwsze; w <= okno.ostatnie; ++w) {
      std::uint64_t v = m[w];
      if (w == okno.pierwsze) v &= okno.maska_pierwszego;
      if (w == okno.ostatnie) v &= okno.maska_ostatniego;
      s_[w] = v;
      jest |= v;
    }
    if (jest == 0) return 0;
    std::size_t dlugosc = 1;
    while (i + dlugosc < do_a && klasa_a_[i + dlugosc] >= 0 && przesun(maska(klasa_a_[i + dlugosc]), okno))
      ++dlugosc;
    return dlugosc;
  }

  // s_ := (s_ << 1) & m within the window, unless that is empty.
  bool przesun(const std::uint64_t* m, const Okno& okno) {
    std::uint64_t przeniesienie = 0, jest = 0;
    for (std::size_t w = okno.pierwsze; w <= okno.ostatnie; ++w) {
      std::uint64_t v = ((s_[w] << 1) | przeniesienie) & m[w];
      przeniesienie = s_[w] >> 63;
      if (w == okno.ostatnie) v &= okno.maska_ostatniego;
      t_[w] = v;
      jest |= v;
    }
    if (jest == 0) return false;
    std::swap(s_, t_);
    return true;
  }

  std::size_t najnizszy_bit(const Okno& okno) const {
    std::size_t w = okno.pierwsze;
    while (s_[w] == 0) ++w;
    return w * 64 + static_cast<std::size_t>(std::countr_zero(s_[w]));
  }

  std::size_t slowa_;
  bool gotowe_ = false;
  std::vector<int32_t> klasa_a_;
  std::vector<std::uint64_t> maski_;
  std::vector<std::uint64_t> s_, t_;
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

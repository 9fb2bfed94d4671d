// Name normalisation (casing, Polish letters, punctuation, legal forms) and the
// similarity score built on similar_text.
#include "engine/nazwy.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/similar_text.h"
#include "text/utf8.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira {

const std::array<std::u32string_view, 49> WZORCE_FORM{
    U"SPOLKA Z OGRANICZONA ODPOWIEDZIALNOSCIA SPOLKA KOMANDYTOWA",
    U"PRZEDSIEBIORSTWO PRODUKCYJNO HANDLOWO USLUGOWE",
    U"SPOLKA Z OGRANICZONA ODPOWIEDZIALNOSCIA",
    U"PRZEDSIEBIORSTWO PRODUKCYJNO HANDLOWE",
    U"PRZEDSIEBIORSTWO HANDLOWO USLUGOWE",
    U"PRZEDSIEBIORSTWO USLUGOWO HANDLOWE",
    U"ZAKLAD PRODUKCYJNO USLUGOWY",
    U"SPOLKA KOMANDYTOWO AKCYJNA",
    U"FIRMA HANDLOWO USLUGOWA",
    U"SPOLKA KOMANDYTOWA",
    U"SPOLKA PARTNERSKA",
    U"SPOLKA AKCYJNA",
    U"SPOLKA CYWILNA",
    U"STOWARZYSZENIE",
    U"SP Z O O SP K",
    U"SPOLKA JAWNA",
    U"SPOLDZIELNIA",
    U"SPZOO SP K",
    U"FUNDACJA",
    U"SP Z O O",
    U"P P H U",
    U"SP Z OO",
    U"P H U",
    U"P U H",
    U"F H U",
    U"Z P U",
    U"SPZOO",
    U"Z O O",
    U"S K A",
    U"PPHU",
    U"SP J",
    U"SP K",
    U"SP P",
    U"PHU",
    U"PUH",
    U"FHU",
    U"ZPU",
    U"F H",
    U"SKA",
    U"SPJ",
    U"SPK",
    U"SPP",
    U"S K",
    U"S C",
    U"S A",
    U"FH",
    U"SK",
    U"SC",
    U"SA",
};

namespace {

char32_t bez_diakrytyku(char32_t z) {
  for (const auto& [z_ogonkiem, bez] : DIAKRYTYKI)
    if (z == z_ogonkiem) return bez;
  return z;
}

bool interpunkcja(char32_t z) {
  static const std::bitset<128> tablica = [] {
    std::bitset<128> t;
    for (char32_t p : INTERPUNKCJA) t.set(p);
    return t;
  }();
  return z < 128 && tablica[z];
}

// The words of the legal-form phrases, numbered, and each phrase as the set of
// its words. A phrase can only be found in a name that holds all its words,
// so most phrases are skipped without a scan.
class SlowaForm {
 public:
  SlowaForm() {
    for (std::u32string_view fraza : WZORCE_FORM)
      kazde_slowo(fraza, [&](std::u32string_view s) { slowa_.push_back(s); });
    std::sort(slowa_.begin(), slowa_.end());
    slowa_.erase(std::unique(slowa_.begin(), slowa_.end()), slowa_.end());
    for (std::size_t n = 0; n < WZORCE_FORM.size(); ++n)
      kazde_slowo(WZORCE_FORM[n], [&](std::u32string_view s) { zbiory_[n] |= bit(s); });
  }

  // The set of the phrase words that the text holds.
  std::uint64_t w_tekscie(std::u32string_view t) const {
    std::uint64_t zbior = 0;
    kazde_slowo(t, [&](std::u32string_view s) { zbior |= bit(s); });
    return zbior;
  }

  std::uint64_t zbior_frazy(std::size_t n) const { return zbiory_[n]; }

 private:
  template <typename Funkcja>
  static void kazde_slowo(std::u32string_view t, Funkcja&& f) {
    std::size_t od = 0;
    while (od < t.size()) {
      std::size_t spacja = t.find(U' ', od);
      if (spacja == std::u32string_view::npos) spacja = t.size();
      if (spacja > od) f(t.substr(od, spacja - od));
      od = spacja + 1;
    }
  }

  // With more than 64 distinct words every word would share the last bit, which
  // only makes the filter weaker, never wrong.
  std::uint64_t bit(std::u32string_view s) const {
    const auto it = std::lower_bound(slowa_.begin(), slowa_.end(), s);
    if (it == slowa_.end() || *it != s) return 0;
    return std::uint64_t{1} << std::min<std::size_t>(static_cast<std::size_t>(it - slowa_.begin()), 63);
  }

  std::vector<std::u32string_view> slowa_;
  std::array<std::uint64_t, WZORCE_FORM.size()> zbiory_{};
};

bool spacja(char32_t z) { return z == U' '; }

// Every run of whitespace becomes one space; none is left at either end.
template <bool (*Bialy)(char32_t)>
std::u32string scisnij_biale(std::u32string_view t) {
  std::u32string wynik;
  wynik.reserve(t.size());
  bool odstep = false;
  for (char32_t z : t) {
    if (Bialy(z)) {
      odstep = true;
      continue;
    }
    if (odstep && !wynik.empty()) wynik.push_back(U' ');
    odstep = false;
    wynik.push_back(z);
  }
  return wynik;
}

// Whether the phrase stands in the text as whole words. The text has single
// spaces between words and none at the ends, so this is exactly whether the
// padded text holds the phrase with a space on each side.
bool wystepuje_jako_slowa(std::u32string_view t, std::u32string_view fraza) {
  for (std::size_t p = t.find(fraza); p != std::u32string_view::npos; p = t.find(fraza, p + 1)) {
    const bool poczatek = p == 0 || t[p - 1] == U' ';
    const bool koniec = p + fraza.size() == t.size() || t[p + fraza.size()] == U' ';
    if (poczatek && koniec) return true;
  }
  return false;
}

std::u32string w_spacjach(std::u32string_view t) {
  std::u32string wynik;
  wynik.reserve(t.size() + 2);
  wynik.push_back(U' ');
  wynik.append(t);
  wynik.push_back(U' ');
  return wynik;
}

// One pass of a phrase: pad, replace each " phrase " by one space scanning on
// right after it, collapse and trim.
std::u32string usun_fraze(std::u32string_view t, std::u32string_view fraza) {
  const std::u32string wypelniony = w_spacjach(t);
  const std::u32string szukany = w_spacjach(fraza);
  std::u32string wynik;
  wynik.reserve(wypelniony.size());
  std::size_t od = 0;
  for (std::size_t p = wypelniony.find(szukany); p != std::u32string::npos;
       p = wypelniony.find(szukany, od)) {
    wynik.append(wypelniony, od, p - od);
    wynik.push_back(U' ');
    od = p + szukany.size();
  }
  wynik.append(wypelniony, od);
  // Spaces are the only whitespace left by now.
  return scisnij_biale<spacja>(wynik);
}

}  // namespace

std::u32string normalizuj(std::u32string_view nazwa) {
  std::u32string t = text::wielkie(nazwa);
  for (char32_t& z : t) {
    z = bez_diakrytyku(z);
    if (interpunkcja(z)) z = U' ';
  }
  t = scisnij_biale<text::bialy>(t);
  // Most phrases cannot occur in a given name; only those that can are copied
  // through. Removing words only shrinks the set, so the first one stays a filter.
  static const SlowaForm slowa_form;
  const std::uint64_t w_nazwie = slowa_form.w_tekscie(t);
  for (std::size_t n = 0; n < WZORCE_FORM.size(); ++n) {
    if ((slowa_form.zbior_frazy(n) & ~w_nazwie) != 0) continue;
    if (wystepuje_jako_slowa(t, WZORCE_FORM[n])) t = usun_fraze(t, WZORCE_FORM[n]);
  }
  return t;
}

std::string normalizuj(std::string_view nazwa_utf8) {
  return text::do_utf8(normalizuj(text::z_utf8(nazwa_utf8)));
}

double podobienstwo_znormalizowanych(std::u32string_view a, std::u32string_view b) {
  if (a.empty() || b.empty()) return 0.0;
  double wynik = 2.0 * static_cast<double>(similar_text(a, b)) / static_cast<double>(a.size() + b.size());
  const std::u32string_view krotsza = a.size() <= b.size() ? a : b;
  const std::u32string_view dluzsza = a.size() <= b.size() ? b : a;
  if (krotsza.size() >= MIN_ZAWIERANIE && dluzsza.find(krotsza) != std::u32string_view::npos)
    wynik = std::max(wynik, PROG_ZAWIERANIA);
  return wynik;
}

double podobienstwo(std::string_view nazwa_z_pliku, std::string_view nazwa_z_wykazu) {
  return podobienstwo_znormalizowanych(normalizuj(text::z_utf8(nazwa_z_pliku)),
                                       normalizuj(text::z_utf8(nazwa_z_wykazu)));
}

}  // namespace wira

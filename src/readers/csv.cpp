// The CSV reader: delimiter from the first non-blank line, an optional header row
// that names the columns, default positions otherwise.
#include "readers/csv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/nrb.h"
#include "readers/linie.h"
#include "readers/pola.h"
#include "text/utf8.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

// Only these words make a row a header; the column names below only locate columns.
constexpr std::array<std::u32string_view, 5> SLOWA_NAGLOWKA = {U"nazwa", U"nrb", U"konto", U"rachunek",
                                                               U"odbiorca"};

struct Kolumna {
  std::vector<std::u32string_view> nazwy;  // in order of preference
  std::size_t domyslna;                    // 1-based
};

const Kolumna NAZWA{{U"nazwa", U"odbiorca", U"kontrahent"}, 1};
const Kolumna KONTO{{U"nrb", U"konto", U"rachunek", U"numer konta", U"iban"}, 2};
const Kolumna KWOTA{{U"kwota"}, 3};
const Kolumna NIP{{U"nip"}, 5};

char32_t wybierz_separator(std::u32string_view pierwsza) {
  const auto sredniki = std::count(pierwsza.begin(), pierwsza.end(), U';');
  const auto przecinki = std::count(pierwsza.begin(), pierwsza.end(), U',');
  return sredniki >= przecinki ? U';' : U',';
}

// The trimmed, lower-cased cells of the first row when it is a header.
std::optional<std::vector<std::u32string>> naglowek(const Wiersz& pierwszy) {
  std::vector<std::u32string> komorki;
  bool jest = false;
  for (const std::u32string& komorka : pierwszy) {
    komorki.push_back(text::male(text::przytnij(std::u32string_view(komorka))));
    jest = jest ||
           std::find(SLOWA_NAGLOWKA.begin(), SLOWA_NAGLOWKA.end(), komorki.back()) != SLOWA_NAGLOWKA.end();
  }
  if (!jest) return std::nullopt;
  return komorki;
}

std::size_t kol(const Kolumna& kolumna, const std::optional<std::vector<std::u32string>>& naglowek) {
  if (!naglowek) return kolumna.domyslna;
  for (std::u32string_view nazwa : kolumna.nazwy) {
    const auto gdzie = std::find(naglowek->begin(), naglowek->end(), nazwa);
    if (gdzie != naglowek->end()) return static_cast<std::size_t>(gdzie - naglowek->begin()) + 1;
  }
  return kolumna.domyslna;
}

std::u32string_view pole(const Wiersz& wiersz, std::size_t pozycja) {
  if (pozycja > wiersz.size()) return {};
  return text::przytnij(std::u32string_view(wiersz[pozycja - 1]));
}

bool ascii(std::u32string_view t) {
  for (char32_t z : t)
    if (z >= 0x80) return false;
  return true;
}

std::string bez_pl(std::string nrb) {
  if (nrb.starts_with("PL")) nrb.erase(0, 2);
  return nrb;
}

// Cleaned (nrb_czysty's rule), upper-cased, and without one leading PL. ASCII cells,
// nearly all of them, take a direct path with the same result.
std::string konto(std::u32string_view komorka) {
  if (!ascii(komorka)) return bez_pl(text::wielkie_utf8(nrb_czysty(text::do_utf8(komorka))));
  std::string nrb;
  nrb.reserve(komorka.size());
  for (char32_t z : komorka) {
    if (z == U'-' || (z <= 0x20 && text::bialy(z))) continue;
    nrb.push_back(static_cast<char>(z >= U'a' && z <= U'z' ? z - 32 : z));
  }
  return bez_pl(std::move(nrb));
}

// Decimal digits of any script, kept as they are written.
std::string nip(std::u32string_view komorka) {
  std::string cyfry;
  for (char32_t z : komorka) {
    if (z < 0x80) {
      if (z >= U'0' && z <= U'9') cyfry.push_back(static_cast<char>(z));
    } else if (text::cyfra_dziesietna(z)) {
      text::dopisz_utf8(cyfry, z);
    }
  }
  return cyfry;
}

struct Pozycje {
  std::size_t nazwa, konto, kwota, nip;
};

Przelew przelew(int lp, const Wiersz& wiersz, const Pozycje& gdzie) {
  Przelew p;
  p.lp = lp;
  p.nazwa = text::do_utf8(pole(wiersz, gdzie.nazwa));
  p.nrb = konto(pole(wiersz, gdzie.konto));
  p.kwota = text::do_utf8(pole(wiersz, gdzie.kwota));
  p.nip = nip(pole(wiersz, gdzie.nip));
  return p;
}

}  // namespace

std::vector<Przelew> parsuj_csv(std::u32string_view tekst) {
  std::vector<std::u32string_view> linie;
  std::size_t pozycja = 0;
  std::u32string_view linia;
  while (nastepna_linia(tekst, pozycja, linia))
    if (!text::pusty(linia)) linie.push_back(linia);
  if (linie.empty()) return {};

  DzielnikPol dzielnik(linie, wybierz_separator(linie.front()));
  Wiersz wiersz;
  dzielnik.nastepny(wiersz);
  const auto komorki_naglowka = naglowek(wiersz);
  const Pozycje gdzie{kol(NAZWA, komorki_naglowka), kol(KONTO, komorki_naglowka),
                      kol(KWOTA, komorki_naglowka), kol(NIP, komorki_naglowka)};

  std::vector<Przelew> przelewy;
  przelewy.reserve(linie.size());
  int lp = 0;
  if (!komorki_naglowka) przelewy.push_back(przelew(++lp, wiersz, gdzie));
  while (dzielnik.nastepny(wiersz)) przelewy.push_back(przelew(++lp, wiersz, gdzie));
  return przelewy;
}

}  // namespace wira::readers

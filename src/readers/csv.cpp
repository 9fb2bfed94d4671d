// The CSV reader: delimiter from the first non-blank line, an optional header row
// that names the columns, default positions otherwise.
#include "readers/csv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/nrb.h"
#include "readers/linie.h"
#include "readers/pola.h"
#include "readers/utf8_widok.h"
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

using Pola = std::vector<std::string_view>;

const Kolumna NAZWA{{U"nazwa", U"odbiorca", U"kontrahent"}, 1};
const Kolumna KONTO{{U"nrb", U"konto", U"rachunek", U"numer konta", U"iban"}, 2};
const Kolumna KWOTA{{U"kwota"}, 3};
const Kolumna NIP{{U"nip"}, 5};

char32_t wybierz_separator(std::string_view pierwsza) {
  const auto sredniki = std::count(pierwsza.begin(), pierwsza.end(), ';');
  const auto przecinki = std::count(pierwsza.begin(), pierwsza.end(), ',');
  return sredniki >= przecinki ? U';' : U',';
}

// The trimmed, lower-cased cells of the first row when it is a header.
std::optional<std::vector<std::u32string>> naglowek(const Pola& pierwszy) {
  std::vector<std::u32string> komorki;
  bool jest = false;
  for (std::string_view komorka : pierwszy) {
    komorki.push_back(text::male(text::z_utf8(przytnij_widok(komorka))));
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

std::string_view pole(const Pola& wiersz, std::size_t pozycja) {
  if (pozycja > wiersz.size()) return {};
  return przytnij_widok(wiersz[pozycja - 1]);
}

bool ascii(std::string_view t) {
  for (char z : t)
    if (static_cast<unsigned char>(z) >= 0x80) return false;
  return true;
}

std::string bez_pl(std::string nrb) {
  if (nrb.starts_with("PL")) nrb.erase(0, 2);
  return nrb;
}

// Cleaned (nrb_czysty's rule), upper-cased, and without one leading PL. ASCII cells,
// nearly all of them, take a direct path with the same result.
std::string konto(std::string_view komorka) {
  if (!ascii(komorka)) return bez_pl(text::wielkie_utf8(nrb_czysty(komorka)));
  std::string nrb(komorka.size(), '\0');
  std::size_t ile = 0;
  for (char z : komorka) {
    if (z == '-' || (z <= 0x20 && text::bialy(static_cast<char32_t>(z)))) continue;
    nrb[ile++] = z >= 'a' && z <= 'z' ? static_cast<char>(z - 32) : z;
  }
  nrb.resize(ile);
  return bez_pl(std::move(nrb));
}

// Decimal digits of any script, kept as they are written.
std::string nip(std::string_view komorka) {
  std::string cyfry;
  std::size_t i = 0;
  while (i < komorka.size()) {
    const char c = komorka[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c >= '0' && c <= '9') cyfry.push_back(c);
      ++i;
      continue;
    }
    const std::size_t od = i;
    if (text::cyfra_dziesietna(znak_utf8(komorka, i))) cyfry.append(komorka.substr(od, i - od));
  }
  return cyfry;
}

struct Pozycje {
  std::size_t nazwa, konto, kwota, nip;
};

void dodaj_przelew(std::vector<PrzelewZPliku>& przelewy, int lp, const Pola& wiersz, const Pozycje& gdzie) {
  PrzelewZPliku& p = przelewy.emplace_back();
  p.lp = lp;
  p.nazwa = pole(wiersz, gdzie.nazwa);
  p.nrb = konto(pole(wiersz, gdzie.konto));
  p.kwota = pole(wiersz, gdzie.kwota);
  p.nip = nip(pole(wiersz, gdzie.nip));
}

}  // namespace

std::vector<PrzelewZPliku> parsuj_csv(std::string_view tekst) {
  std::vector<std::string_view> linie;
  std::size_t pozycja = 0;
  std::string_view linia;
  while (nastepna_linia(tekst, pozycja, linia))
    if (!pusty_widok(linia)) linie.push_back(linia);
  if (linie.empty()) return {};

  DzielnikPol dzielnik(linie, wybierz_separator(linie.front()));
  Pola wiersz;
  dzielnik.nastepny(wiersz);
  const auto komorki_naglowka = naglowek(wiersz);
  const Pozycje gdzie{kol(NAZWA, komorki_naglowka), kol(KONTO, komorki_naglowka),
                      kol(KWOTA, komorki_naglowka), kol(NIP, komorki_naglowka)};

  std::vector<PrzelewZPliku> przelewy;
  przelewy.reserve(linie.size());
  int lp = 0;
  if (!komorki_naglowka) dodaj_przelew(przelewy, ++lp, wiersz, gdzie);
  while (dzielnik.nastepny(wiersz)) dodaj_przelew(przelewy, ++lp, wiersz, gdzie);
  return przelewy;
}

}  // namespace wira::readers

// The CSV reader: delimiter from the first non-blank line, an optional header row
// that names the columns, default positions otherwise.
#include "readers/csv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "readers/csv_dodatki.h"
#include "readers/linie.h"
#include "readers/pola.h"
#include "rules/nrb.h"
#include "text/filtr_ascii.h"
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
// Read only when a header names them (position 0: none).
const Kolumna TYTUL{{U"tytuł", U"tytul", U"tytułem", U"tytuł przelewu", U"tytul przelewu"}, 0};
const Kolumna DATA{{U"data zlecenia", U"data przelewu", U"data"}, 0};

// Semicolons against commas, a tie to the semicolon; a line with neither but a
// tab is tab-separated, as Excel's "Unicode text" export writes it.
char32_t wybierz_separator(std::string_view pierwsza) {
  const auto sredniki = std::count(pierwsza.begin(), pierwsza.end(), ';');
  const auto przecinki = std::count(pierwsza.begin(), pierwsza.end(), ',');
  if (sredniki == 0 && przecinki == 0 && pierwsza.find('\t') != std::string_view::npos) return U'\t';
  return sredniki >= przecinki ? U';' : U',';
}

// The trimmed, lower-cased cells of the first row when it is a header.
std::optional<std::vector<std::u32string>> naglowek(const Pola& pierwszy) {
  std::vector<std::u32string> komorki;
  bool jest = false;
  for (std::string_view komorka : pierwszy) {
    komorki.push_back(text::male(text::z_utf8(text::przytnij_widok(komorka))));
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

bool widoczny_ascii(char z) { return z > 0x20 && static_cast<unsigned char>(z) < 0x80; }

std::string_view pole(const Pola& wiersz, std::size_t pozycja) {
  if (pozycja == 0 || pozycja > wiersz.size()) return {};
  const std::string_view komorka = wiersz[pozycja - 1];
  // Nothing to trim when both ends are visible ASCII, as they nearly always are.
  if (!komorka.empty() && widoczny_ascii(komorka.front()) && widoczny_ascii(komorka.back())) return komorka;
  return text::przytnij_widok(komorka);
}

// Cleaned (nrb_czysty), upper-cased, and without one leading PL; a view into `nrb`.
std::string_view konto(std::string_view komorka, std::string& nrb) {
  nrb_czysty(komorka, nrb);
  // ASCII letters in place; anything beyond ASCII through the full mapping.
  unsigned char wysokie = 0;
  for (char& z : nrb) {
    const auto b = static_cast<unsigned char>(z);
    wysokie |= b;
    if (b >= 'a' && b <= 'z') z = static_cast<char>(b - 'a' + 'A');
  }
  if (wysokie >= 0x80) nrb = text::wielkie_utf8(nrb);
  const std::string_view czysty(nrb);
  return czysty.starts_with("PL") ? czysty.substr(2) : czysty;
}

// Decimal digits of any script, kept as they are written; a view into `cyfry`.
std::string_view nip(std::string_view komorka, std::string& cyfry) {
  if (text::filtruj_ascii(komorka, cyfry, [](unsigned char b) { return b >= '0' && b <= '9'; })) return cyfry;
  cyfry.clear();
  std::size_t i = 0;
  while (i < komorka.size()) {
    const char c = komorka[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c >= '0' && c <= '9') cyfry.push_back(c);
      ++i;
      continue;
    }
    const std::size_t od = i;
    if (text::cyfra_dziesietna(text::znak_utf8(komorka, i))) cyfry.append(komorka.substr(od, i - od));
  }
  return cyfry;
}

struct Pozycje {
  std::size_t nazwa, konto, kwota, nip, tytul, data;
};

// One row made into a record; the cleaned cells go into buffers reused row after row.
class Przelewy {
 public:
  Przelewy(const Pozycje& gdzie, const NaPrzelew& na_przelew) : gdzie_(gdzie), na_przelew_(na_przelew) {}

  void dodaj(const Pola& wiersz) {
    PrzelewWidok p;
    p.lp = ++lp_;
    p.nazwa = pole(wiersz, gdzie_.nazwa);
    p.nrb = konto(pole(wiersz, gdzie_.konto), nrb_);
    p.kwota = pole(wiersz, gdzie_.kwota);
    p.nip = nip(pole(wiersz, gdzie_.nip), nip_);
    if ((gdzie_.tytul || gdzie_.data) && dodatki_csv(pole(wiersz, gdzie_.tytul), pole(wiersz, gdzie_.data),
                                                     !p.nip.empty(), dodatki_, nip_z_tytulu_)) {
      p.dodatki = &dodatki_;
      if (p.nip.empty()) p.nip = nip_z_tytulu_;
    }
    na_przelew_(p);
  }

 private:
  const Pozycje& gdzie_;
  const NaPrzelew& na_przelew_;
  int lp_ = 0;
  std::string nrb_, nip_, nip_z_tytulu_;
  Dodatki dodatki_;
};

std::optional<std::string_view> pierwsza_niepusta(std::string_view tekst) {
  std::size_t pozycja = 0;
  std::string_view linia;
  while (nastepna_linia(tekst, pozycja, linia))
    if (!text::pusty(linia)) return linia;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> parsuj_csv(std::string_view tekst, const NaPrzelew& na_przelew) {
  const std::optional<std::string_view> pierwsza = pierwsza_niepusta(tekst);
  if (!pierwsza) return {};

  DzielnikPol dzielnik(tekst, wybierz_separator(*pierwsza), true);
  Pola wiersz;
  dzielnik.nastepny(wiersz);
  const auto komorki_naglowka = naglowek(wiersz);
  const Pozycje gdzie{kol(NAZWA, komorki_naglowka), kol(KONTO, komorki_naglowka),
                      kol(KWOTA, komorki_naglowka), kol(NIP, komorki_naglowka),
                      kol(TYTUL, komorki_naglowka), kol(DATA, komorki_naglowka)};

  Przelewy przelewy(gdzie, na_przelew);
  if (!komorki_naglowka) przelewy.dodaj(wiersz);
  while (dzielnik.nastepny(wiersz)) przelewy.dodaj(wiersz);
  return dzielnik.pola_wielu_wierszy().ostrzezenia();
}

}  // namespace wira::readers

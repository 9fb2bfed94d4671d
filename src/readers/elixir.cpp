// The Elixir-0 reader: numbering of rows, damaged rows, the amount in grosze
// turned into złoty, and the payee name from the name-and-address segments.
#include "readers/elixir.h"

#include <charconv>
#include <string>
#include <system_error>

#include "readers/elixir_dodatki.h"
#include "readers/linie.h"
#include "readers/pola.h"
#include "readers/pole_nazwy.h"
#include "rules/nrb.h"
#include "text/utf8.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

constexpr std::size_t MIN_POL = 9;
constexpr std::size_t POLE_KWOTY = 2, POLE_KONTA = 6;  // 0-based

using Pola = std::vector<std::string_view>;

constexpr std::string_view USZKODZONY = "(uszkodzony wiersz)";

// Grosze as decimal digits of any script → złoty with two decimals. Anything
// else, and a number too large for a double, stays the trimmed text.
std::string kwota(std::string_view pole) {
  const std::string_view tekst = text::przytnij_widok(pole);
  std::string cyfry;
  cyfry.reserve(tekst.size());
  std::size_t i = 0;
  while (i < tekst.size()) {
    const int wartosc = text::wartosc_cyfry(text::znak_utf8(tekst, i));
    if (wartosc < 0) return std::string(tekst);
    cyfry.push_back(static_cast<char>('0' + wartosc));
  }
  if (cyfry.empty()) return {};
  double grosze = 0;
  const auto [koniec, blad] = std::from_chars(cyfry.data(), cyfry.data() + cyfry.size(), grosze);
  if (blad != std::errc() || koniec != cyfry.data() + cyfry.size()) return std::string(tekst);
  // Up to 1.8e308 / 100 written out in full: 307 digits, a point and two decimals.
  char bufor[400];
  const auto wynik = std::to_chars(bufor, bufor + sizeof bufor, grosze / 100.0, std::chars_format::fixed, 2);
  return std::string(bufor, wynik.ptr);
}

// The payee name: the first non-blank segment, and the second unless it looks
// like an address; `uzyte` says how many segments it took.
std::string nazwa(std::string_view pole, std::size_t& uzyte) {
  std::size_t pozycja = 0;
  std::string_view pierwszy, drugi;
  uzyte = 0;
  if (!nastepny_segment(pole, pozycja, pierwszy)) return {};
  uzyte = 1;
  std::string nazwa(pierwszy);
  if (nastepny_segment(pole, pozycja, drugi) && !wyglada_na_adres(text::z_utf8(drugi))) {
    nazwa += ' ';
    nazwa += drugi;
    uzyte = 2;
  }
  return nazwa;
}

// One row made into a record; the built values go into buffers reused row after row.
class Przelewy {
 public:
  explicit Przelewy(const NaPrzelew& na_przelew) : na_przelew_(na_przelew) {}

  void dodaj(const Pola& wiersz) {
    PrzelewWidok p;
    p.lp = ++lp_;
    if (wiersz.size() < MIN_POL) {
      p.nazwa = USZKODZONY;
    } else {
      std::size_t segmenty_nazwy = 0;
      nazwa_ = nazwa(wiersz[POLE_NAZWY], segmenty_nazwy);
      p.nazwa = nazwa_;
      if (dodatki_elixir(wiersz, segmenty_nazwy, dodatki_, nip_)) p.dodatki = &dodatki_;
      p.nip = nip_;
      nrb_czysty(wiersz[POLE_KONTA], nrb_);
      p.nrb = nrb_;
      kwota_ = kwota(wiersz[POLE_KWOTY]);
      p.kwota = kwota_;
    }
    na_przelew_(p);
  }

 private:
  const NaPrzelew& na_przelew_;
  int lp_ = 0;
  std::string nazwa_, nrb_, kwota_, nip_;
  Dodatki dodatki_;
};

}  // namespace

std::vector<std::string> parsuj_elixir(std::string_view tekst, const NaPrzelew& na_przelew) {
  DzielnikPol dzielnik(tekst, U',', false);
  Przelewy przelewy(na_przelew);
  Pola wiersz;
  while (dzielnik.nastepny(wiersz))
    if (!wiersz.empty() && !text::pusty(wiersz[0])) przelewy.dodaj(wiersz);
  return dzielnik.pola_wielu_wierszy().ostrzezenia();
}

}  // namespace wira::readers

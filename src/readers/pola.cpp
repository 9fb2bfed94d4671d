// Field splitting, written by hand: no CSV library joins a quoted field's lines
// with nothing between them, which the readers need.
#include "readers/pola.h"

#include <cstring>

#include "readers/linie.h"
#include "text/utf8.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

constexpr char CUDZYSLOW = '"';
constexpr const char* TEKST_ZA_DLUGIEGO_POLA =
    "Pole w pliku jest dłuższe niż 131072 znaki - plik jest uszkodzony lub ma niedomknięty cudzysłów.";

// Position of `znak` in `linia` from `od`, or npos.
std::size_t znajdz(std::string_view linia, char znak, std::size_t od) {
  if (od >= linia.size()) return std::string_view::npos;
  const void* p = std::memchr(linia.data() + od, znak, linia.size() - od);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - linia.data()) : std::string_view::npos;
}

}  // namespace

bool DzielnikPol::wez_linie(std::string_view& linia) {
  while (nastepna_linia(tekst_, pozycja_w_tekscie_, linia)) {
    ++numer_linii_;
    if (!bez_pustych_ || !text::pusty(linia)) return true;
  }
  return false;
}

// Editor line ends (LF, CR, CR LF) before `znak` are counted on from the last
// call, so a whole input costs one pass however many fields are reported.
std::size_t DzielnikPol::linia_w_pliku(const char* znak) {
  const std::size_t do_ = static_cast<std::size_t>(znak - tekst_.data());
  for (; policzone_do_ < do_; ++policzone_do_) {
    const char c = tekst_[policzone_do_];
    const bool cr_przed_lf =
        c == '\r' && policzone_do_ + 1 < tekst_.size() && tekst_[policzone_do_ + 1] == '\n';
    policzone_linie_ += (c == '\n' || c == '\r') && !cr_przed_lf;
  }
  return policzone_linie_ + 1;
}

void DzielnikPol::zapisz_pole_wielu_wierszy(const char* poczatek, const char* koniec) {
  const std::size_t od = linia_w_pliku(poczatek);
  const std::size_t do_ = linia_w_pliku(koniec);
  if (do_ != od) pola_wielu_wierszy_.dodaj(od, do_);
}

void DzielnikPol::dopisz(std::string& pole, std::string_view kawalek) {
  pole.append(kawalek);
  if (pole.size() <= LIMIT_POLA) return;  // never more code points than bytes
  znaki_ += text::liczba_znakow(std::string_view(pole).substr(policzone_));
  policzone_ = pole.size();
  if (znaki_ > LIMIT_POLA) throw ZaDlugiePole(TEKST_ZA_DLUGIEGO_POLA);
}

// Reads the quoted part that starts just after an opening quote; crosses line
// ends, leaving `linia` and `pozycja` on the line where the quote closes.
void DzielnikPol::czytaj_cytat(std::string& pole, std::string_view& linia, std::size_t& pozycja) {
  for (;;) {
    const std::size_t cudzyslow = znajdz(linia, CUDZYSLOW, pozycja);
    if (cudzyslow == std::string_view::npos) {
      dopisz(pole, linia.substr(pozycja));
      std::string_view kolejna;
      if (!wez_linie(kolejna)) {  // the input ends inside the quotes
        pozycja = linia.size();
        return;
      }
      linia = kolejna;
      pozycja = 0;
      continue;
    }
    dopisz(pole, linia.substr(pozycja, cudzyslow - pozycja));
    pozycja = cudzyslow + 1;
    if (pozycja < linia.size() && linia[pozycja] == CUDZYSLOW) {
      dopisz(pole, "\"");
      ++pozycja;
      continue;
    }
    return;
  }
}

// Reads one field from `pozycja` up to the next delimiter or the end of its row.
std::string_view DzielnikPol::czytaj_pole(std::size_t numer, std::string_view& linia, std::size_t& pozycja) {
  policzone_ = 0;
  znaki_ = 0;
  if (pozycja < linia.size() && linia[pozycja] == CUDZYSLOW) {
    while (cytaty_.size() <= numer) cytaty_.emplace_back();
    std::string& pole = cytaty_[numer];
    pole.clear();
    const char* poczatek = linia.data() + pozycja;
    const std::size_t pierwsza_linia = numer_linii_;
    ++pozycja;
    czytaj_cytat(pole, linia, pozycja);
    if (numer_linii_ != pierwsza_linia) zapisz_pole_wielu_wierszy(poczatek, linia.data() + pozycja);
    // The tail after the closing quote: quotes are ordinary here.
    std::size_t koniec = znajdz(linia, separator_, pozycja);
    if (koniec == std::string_view::npos) koniec = linia.size();
    dopisz(pole, linia.substr(pozycja, koniec - pozycja));
    pozycja = koniec;
    return pole;
  }
  // Unquoted text, a view into the line.
  std::size_t koniec = znajdz(linia, separator_, pozycja);
  if (koniec == std::string_view::npos) koniec = linia.size();
  const std::string_view pole = linia.substr(pozycja, koniec - pozycja);
  if (pole.size() > LIMIT_POLA && text::liczba_znakow(pole) > LIMIT_POLA)
    throw ZaDlugiePole(TEKST_ZA_DLUGIEGO_POLA);
  pozycja = koniec;
  return pole;
}

bool DzielnikPol::nastepny(std::vector<std::string_view>& pola) {
  std::string_view linia;
  if (!wez_linie(linia)) return false;
  pola.clear();
  if (linia.empty()) return true;
  std::size_t pozycja = 0;
  for (;;) {
    pola.push_back(czytaj_pole(pola.size(), linia, pozycja));
    if (pozycja >= linia.size()) return true;
    ++pozycja;  // past the delimiter; one at the end gives an empty last field
  }
}

}  // namespace wira::readers

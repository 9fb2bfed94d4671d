// The readers' output collected into lists for tests.
#include "support/odczyt.h"

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/linie.h"

namespace wira::test {

// Gathers what the readers deliver piecewise into values a test can keep. The decoded text is
// copied because the buffer given to the decoder is local, and records become owning copies inside
// the reader's callback.
TekstPliku zdekoduj(std::string_view bajty) {
  std::string bufor;
  readers::Zdekodowany z = readers::dekoduj(bajty, bufor);
  return {std::string(z.tekst), std::move(z.kodowanie)};
}

namespace {

template <typename Czytnik>
std::vector<PrzelewZPliku> zbierz(Czytnik&& czytnik, std::string_view tekst) {
  std::vector<PrzelewZPliku> przelewy;
  czytnik(tekst, [&](const readers::PrzelewWidok& p) { przelewy.push_back(na_wlasnosc(p)); });
  return przelewy;
}

}  // namespace

std::vector<PrzelewZPliku> przelewy_elixir(std::string_view tekst) {
  return zbierz(readers::parsuj_elixir, tekst);
}

std::vector<PrzelewZPliku> przelewy_csv(std::string_view tekst) { return zbierz(readers::parsuj_csv, tekst); }

// The results own no characters, so the text behind them must outlive the returned list.
std::vector<std::string_view> linie(std::string_view tekst) {
  std::vector<std::string_view> wynik;
  std::size_t pozycja = 0;
  std::string_view linia;
  while (readers::nastepna_linia(tekst, pozycja, linia)) wynik.push_back(linia);
  return wynik;
}

}  // namespace wira::test

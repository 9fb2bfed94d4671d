// Refusal, decoding, format detection and the reader of that format, in the
// order the run needs them; the readers' exceptions stop here.
#include "readers/czytaj.h"

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "readers/nietekstowy.h"
#include "readers/pola.h"

namespace wira::readers {

Wynik<OpisPliku> czytaj(std::string_view bajty, const NaPrzelew& na_przelew) {
  if (std::optional<std::string> odmowa = odmowa_nietekstowego(bajty)) return blad(std::move(*odmowa));
  std::string bufor;
  const Zdekodowany zdekodowany = dekoduj(bajty, bufor);
  OpisPliku opis{zdekodowany.kodowanie, rozpoznaj_format(zdekodowany.tekst), {}};
  try {
    opis.ostrzezenia = opis.format == "elixir" ? parsuj_elixir(zdekodowany.tekst, na_przelew)
                                               : parsuj_csv(zdekodowany.tekst, na_przelew);
  } catch (const ZaDlugiePole& e) {
    return blad(e.what(), RodzajBledu::za_duzy);
  }
  return opis;
}

}  // namespace wira::readers

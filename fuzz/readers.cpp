// libFuzzer target over decoding, format detection and both readers: any bytes
// must give a text, a label, a format and records, or the field-size failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "readers/pola.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  using namespace wira::readers;
  const Zdekodowany z = dekoduj(std::string_view(reinterpret_cast<const char*>(dane), rozmiar));
  if (z.kodowanie != "utf-8-sig" && z.kodowanie != "cp1250" && z.kodowanie != "iso-8859-2") std::abort();
  // The decoder's fast path must agree with the shared strict UTF-8 decoder.
  std::string_view bez_bom(reinterpret_cast<const char*>(dane), rozmiar);
  if (bez_bom.starts_with("\xEF\xBB\xBF")) bez_bom.remove_prefix(3);
  const auto utf8 = wira::text::z_utf8_scisle(bez_bom);
  if (utf8.has_value() != (z.kodowanie == "utf-8-sig") || (utf8 && wira::text::do_utf8(*utf8) != z.tekst))
    std::abort();
  // Whatever the code page, the text is well-formed UTF-8.
  if (!wira::text::poprawne_utf8(z.tekst)) std::abort();
  const std::string format = rozpoznaj_format(z.tekst);
  if (format != "elixir" && format != "csv") std::abort();
  try {
    for (const auto& p : parsuj_elixir(z.tekst))
      if (p.lp <= 0 || !p.nip.empty()) std::abort();
  } catch (const ZaDlugiePole&) {
  }
  try {
    int lp = 0;
    for (const auto& p : parsuj_csv(z.tekst))
      if (p.lp != ++lp) std::abort();
  } catch (const ZaDlugiePole&) {
  }
  return 0;
}

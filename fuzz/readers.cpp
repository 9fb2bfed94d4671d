// libFuzzer target over the refusal of non-text files, decoding, format detection
// and both readers: any bytes must give a text, a label, a format and records, or
// the field-size failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "readers/nietekstowy.h"
#include "readers/pola.h"
#include "support/utf8_wzorzec.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  using namespace wira::readers;
  const std::string_view bajty(reinterpret_cast<const char*>(dane), rozmiar);
  const auto odmowa = odmowa_nietekstowego(bajty);
  if (odmowa && odmowa->empty()) std::abort();
  std::string bufor;
  const Zdekodowany z = dekoduj(bajty, bufor);
  const bool utf16 = z.kodowanie == "UTF-16LE" || z.kodowanie == "UTF-16BE";
  if (!utf16 && z.kodowanie != "utf-8-sig" && z.kodowanie != "cp1250" && z.kodowanie != "iso-8859-2")
    std::abort();
  if (utf16 != poprawne_utf16(bajty)) std::abort();
  // The decoder's fast path must agree with the shared strict UTF-8 decoder.
  std::string_view bez_bom = bajty;
  if (bez_bom.starts_with("\xEF\xBB\xBF")) bez_bom.remove_prefix(3);
  const auto utf8 = wira::test::z_utf8_wzorzec(bez_bom);
  if (!utf16 &&
      (utf8.has_value() != (z.kodowanie == "utf-8-sig") || (utf8 && wira::text::do_utf8(*utf8) != z.tekst)))
    std::abort();
  // Whatever the code page, the text is well-formed UTF-8.
  if (!wira::text::poprawne_utf8(z.tekst)) std::abort();
  const std::string format = rozpoznaj_format(z.tekst);
  if (format != "elixir" && format != "csv") std::abort();
  try {
    // An Elixir-0 order has no NIP field: a NIP comes only from a split-payment title.
    parsuj_elixir(z.tekst, [](const PrzelewWidok& p) {
      if (p.lp <= 0 || (!p.nip.empty() && !(p.dodatki && p.dodatki->mpp))) std::abort();
    });
  } catch (const ZaDlugiePole&) {
  }
  try {
    int lp = 0;
    parsuj_csv(z.tekst, [&](const PrzelewWidok& p) {
      if (p.lp != ++lp) std::abort();
    });
  } catch (const ZaDlugiePole&) {
  }
  return 0;
}

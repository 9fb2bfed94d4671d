// Strict reading of JSON text.
#include "text/json_scisly.h"

#include "text/utf8.h"

namespace wira {

// Checks the raw bytes before any parsing, so czytaj_json hands nlohmann's parser only text that
// passed both tests.
WynikOperacji tekst_json_dozwolony(std::string_view tekst) {
  if (tekst.starts_with("\xEF\xBB\xBF")) return blad(BLAD_BOM);
  if (!text::poprawne_utf8(tekst)) return blad(BLAD_UTF8);
  return Gotowe{};
}

std::optional<nlohmann::json> czytaj_json(std::string_view tekst) {
  if (!tekst_json_dozwolony(tekst).ok()) return std::nullopt;
  nlohmann::json wartosc = nlohmann::json::parse(tekst, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value.
  if (wartosc.is_discarded()) return std::nullopt;
  return wartosc;
}

}  // namespace wira

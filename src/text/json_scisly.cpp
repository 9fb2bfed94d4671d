// Strict reading of JSON text.
#include "text/json_scisly.h"

#include "text/utf8.h"

namespace wira {

bool tekst_json_dozwolony(std::string_view tekst) {
  return !tekst.starts_with("\xEF\xBB\xBF") && text::poprawne_utf8(tekst);
}

std::optional<nlohmann::json> czytaj_json(std::string_view tekst) {
  if (!tekst_json_dozwolony(tekst)) return std::nullopt;
  nlohmann::json wartosc = nlohmann::json::parse(tekst, nullptr, /*allow_exceptions=*/false);
  if (wartosc.is_discarded()) return std::nullopt;
  return wartosc;
}

}  // namespace wira

// The JSON and error replies shared by every route.
#include "shell/odpowiedz.h"

#include "json_tekst.h"

namespace wira::shell {

// Builds replies in layers: the error texts become a `blad` object, that object becomes JSON text,
// and the text is wrapped as a 200 reply. The status is therefore set last, over that default.
Odpowiedz _json(const nlohmann::ordered_json& obj, int kod) {
  Odpowiedz o = odpowiedz_json_tekst(json_tekst(obj));
  o.status = kod;
  return o;
}

Odpowiedz odpowiedz_json_tekst(std::string tekst) {
  Odpowiedz o;
  o.typ = "application/json; charset=utf-8";
  o.cialo = std::move(tekst);
  return o;
}

Odpowiedz odpowiedz_blad(int kod, std::string_view tekst) {
  nlohmann::ordered_json obj;
  obj["blad"] = std::string(tekst);
  return _json(obj, kod);
}

Odpowiedz nie_znaleziono() { return odpowiedz_blad(404, "nie znaleziono"); }

Odpowiedz za_duze_cialo(std::size_t limit) {
  constexpr std::size_t MB = std::size_t{1024} * 1024;
  // Whole division rounds down: a limit of 2621440 bytes (2.5 MB) is reported as 2.
  return odpowiedz_blad(413, "plik jest za duży (ponad " + std::to_string(limit / MB) + " MB)");
}

Odpowiedz cialo_przerwane(int limit_s) {
  return odpowiedz_blad(
      408, "wysyłanie przerwane: przez " + std::to_string(limit_s) + " s nie nadeszła dalsza część danych");
}

}  // namespace wira::shell

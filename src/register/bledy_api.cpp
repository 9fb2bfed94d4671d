// Error texts of register requests.
#include "register/bledy_api.h"

#include "limity.h"
#include "text/utf8.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira {

std::string tekst_czlonka(const nlohmann::json& wartosc) {
  if (wartosc.is_string()) return wartosc.get<std::string>();
  if (wartosc.is_null()) return {};
  return wartosc.dump();
}

Blad blad_http(long status, std::string_view body) {
  Blad wynik;
  // A body that is not JSON, or is JSON but not an object, leaves the text empty, and the status
  // line below takes its place.
  if (const auto j = czytaj_json(body); j && j->is_object()) {
    const auto kod = j->find("code");
    const auto wiadomosc = j->find("message");
    // The space is added even when a member is missing, so the trim below matters: a message alone
    // loses its leading space, and with neither member " " shrinks to nothing, which gives for
    // example "HTTP 404".
    const std::string razem = (kod != j->end() ? tekst_czlonka(*kod) : std::string()) + " " +
                              (wiadomosc != j->end() ? tekst_czlonka(*wiadomosc) : std::string());
    wynik.tekst = text::przytnij_utf8(razem);
  }
  if (wynik.tekst.empty()) wynik.tekst = "HTTP " + std::to_string(status);
  // Runs last because it looks at the text already chosen, and it replaces that text completely,
  // whatever the body of a 429 said.
  if (status == 429 || text::male_utf8(wynik.tekst).find("limit") != std::string::npos) {
    wynik.tekst = TEKST_LIMITU;
    wynik.rodzaj = RodzajBledu::limit_dzienny;
  }
  return wynik;
}

std::string tekst_za_duzej_odpowiedzi() {
  return "odpowiedz rejestru jest za duza (ponad " + std::to_string(MAX_ODPOWIEDZ_API / (1024 * 1024)) +
         " MB)";
}

std::string tekst_braku_polaczenia(const std::string& host, const std::string& powod) {
  return "brak polaczenia z " + host + " (" + powod + ")";
}

}  // namespace wira

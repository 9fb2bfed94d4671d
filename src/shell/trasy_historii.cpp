// The history routes over the context's history.
#include "shell/trasy_historii.h"

#include "shell/cialo_json.h"
#include "shell/historia_procesu.h"
#include "shell/zapytanie.h"

namespace wira::shell {

// Turns requests on the run history into JSON answers, leaving listing, lookup and removal to the
// context's pamiec. The two lookups take their id from the request target, the removal from the
// body; an id that pamiec does not find gets the same answer as a context without pamiec.
Odpowiedz obsluz_historie(const Kontekst& k) {
  nlohmann::ordered_json lista = nlohmann::ordered_json::array();
  if (k.pamiec) {
    for (const WpisHistorii& w : k.pamiec->lista()) {
      lista.push_back(historia::przebieg_json(w.przebieg));
      // Set on the element just appended; other entries lack the key instead of carrying false.
      if (w.zapisywany) lista.back()["zapisywanie"] = true;
    }
  }
  nlohmann::ordered_json j;
  j["przebiegi"] = std::move(lista);
  return _json(j);
}

Odpowiedz obsluz_wynik_historii(const Kontekst& k, std::string_view target) {
  if (!k.pamiec) return nie_znaleziono();
  historia::Odczyt odczyt = k.pamiec->wczytaj(id_z_celu(target));
  if (odczyt.stan == historia::Odczyt::Stan::brak) return nie_znaleziono();
  if (odczyt.stan == historia::Odczyt::Stan::uszkodzony)
    return odpowiedz_blad(500, "zapis w historii jest uszkodzony");
  return odpowiedz_json_tekst(std::move(odczyt.dokument));
}

Odpowiedz obsluz_zapis_historii(const Kontekst& k, std::string_view target) {
  auto stan = k.pamiec ? k.pamiec->stan_zapisu(id_z_celu(target)) : std::nullopt;
  if (!stan) return nie_znaleziono();
  return odpowiedz_json_tekst(std::move(*stan));
}

Odpowiedz obsluz_usun_z_historii(const Kontekst& k, const nlohmann::json& body) {
  // For a body that is not an object, id is merely end(), and the test below stops before
  // dereferencing it.
  const auto id = body.is_object() ? body.find("id") : body.end();
  if (!body.is_object() || id == body.end() || !id->is_string())
    return odpowiedz_blad(400, NIEPRAWIDLOWE_ZADANIE);
  if (!k.pamiec || !k.pamiec->usun(id->get<std::string>())) return nie_znaleziono();
  nlohmann::ordered_json j;
  j["ok"] = true;
  return _json(j);
}

}  // namespace wira::shell

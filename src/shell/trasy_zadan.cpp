// The two job routes: a verification's start, and a job's record by its id.
#include "shell/trasy_zadan.h"

#include <utility>

#include "shell/cialo_json.h"
#include "shell/historia_procesu.h"
#include "shell/zadania.h"
#include "shell/zapytanie.h"

namespace wira::shell {

Odpowiedz obsluz_verify(const Kontekst& k, const std::string& cialo) {
  auto body = cialo_json(cialo);
  if (!body) return odmowa_ciala(body.jako_blad());
  return rozpocznij_weryfikacje(k, *body, uruchomienie_w(k));
}

Odpowiedz obsluz_job(const Kontekst& k, std::string_view target) {
  const std::string id = id_z_celu(target);
  auto tekst = k.zadania.tekst(id);
  // A job no longer in the table, or one of an earlier process, is found with
  // its save (under way or ended).
  if (!tekst || *tekst == REKORD_BRAK) {
    if (auto zakonczony = k.pamiec ? k.pamiec->rekord_zakonczony(id) : nullptr) {
      tekst = std::move(zakonczony);
    } else if (!tekst) {
      return nie_znaleziono();
    }
  }
  Odpowiedz o = odpowiedz_json_tekst({});
  o.cialo_wspolne = std::move(tekst);
  return o;
}

}  // namespace wira::shell

// The verification job's start and its work.
#include "shell/zadania.h"

#include <utility>

#include "shell/base64.h"
#include "shell/dokument.h"
#include "shell/kontekst.h"
#include "shell/platforma.h"
#include "shell/plik_plaski_procesu.h"

namespace wira::shell {
namespace {

const char* const BLAD_PLIKU = "nie udalo sie odczytac pliku";
const char* const BLAD_NIEOCZEKIWANY = "Nieoczekiwany błąd weryfikacji";

// Shared by the job's steps: the run's records are let go only once the
// finished record is stored, so that freeing them does not delay it.
struct StanWeryfikacji {
  ZadanieWeryfikacji zadanie;
  std::optional<WynikWeryfikacji> wynik;
};

Wynik<std::shared_ptr<const std::string>> zweryfikuj(StanWeryfikacji& s, const Uruchomienie& uruchomienie,
                                                     const Postep& postep) {
  if (!s.zadanie.parametry) return s.zadanie.parametry.jako_blad();
  Wynik<WynikWeryfikacji> wynik = uruchomienie(s.zadanie.bajty, *s.zadanie.parametry, postep);
  if (!wynik) return wynik.jako_blad();
  s.wynik = std::move(*wynik);
  // The records hold all the text needs: the file and what the run let go are
  // given back before the text takes its room.
  std::string().swap(s.zadanie.bajty);
  oddaj_wolna_pamiec();
  return std::make_shared<const std::string>(rekord_gotowe(*s.wynik));
}

}  // namespace

PracaZadania praca_weryfikacji(ZadanieWeryfikacji zadanie, ZapisWyniku po_wyniku, Uruchomienie uruchomienie) {
  auto stan = std::make_shared<StanWeryfikacji>();
  stan->zadanie = std::move(zadanie);
  PracaZadania praca;
  praca.blad_nieoczekiwany = BLAD_NIEOCZEKIWANY;
  praca.wykonaj = [stan, uruchomienie = std::move(uruchomienie)](const Postep& postep) {
    return zweryfikuj(*stan, uruchomienie, postep);
  };
  // The save is marked, with the record, before the table stores it: a
  // finished job always has a save state and is in the history's listing,
  // from memory until its file is written. The save itself runs after, so
  // the disk never delays the result. The record keeps the text alive even
  // if the table lets it go meanwhile, and the table is not written again.
  if (po_wyniku.zapis)
    praca.przed_zapisaniem = [poczatek = po_wyniku.poczatek](auto& id, auto& rekord) {
      poczatek(id, rekord);
    };
  praca.po_zapisaniu = [stan, zapis = std::move(po_wyniku.zapis)](auto& id, auto& rekord) {
    stan->wynik.reset();  // the records are not needed while the text is saved
    if (zapis) zapis(id, dokument_rekordu(*rekord));
  };
  return praca;
}

std::optional<ZadanieWeryfikacji> przygotuj_zadanie(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  ZadanieWeryfikacji z;
  const auto b64 = body.find("data_b64");
  if (b64 != body.end()) {
    if (!b64->is_string()) return std::nullopt;
    auto bajty = z_base64(b64->get_ref<const std::string&>());
    if (!bajty) return std::nullopt;
    z.bajty = std::move(*bajty);
  }
  z.parametry = czytaj_parametry(body);
  return z;
}

Odpowiedz rozpocznij_weryfikacje(const Kontekst& k, const nlohmann::json& body, Uruchomienie uruchomienie) {
  auto zadanie = przygotuj_zadanie(body);
  if (!zadanie) return odpowiedz_blad(400, BLAD_PLIKU);
  return uruchom_zadanie(k.zadania,
                         praca_weryfikacji(std::move(*zadanie), k.po_wyniku, std::move(uruchomienie)));
}

Uruchomienie uruchomienie_w(const Kontekst& k) {
  const std::size_t watki = k.srodowisko.watki;
  return [&rejestr = k.rejestr, plik_plaski = katalog_pliku_plaskiego(k.katalog_dane), watki](
             std::string_view dane_bajty, const ParametryZadania& p, const Postep& postep) {
    OperacjeRejestru operacje = rejestr;
    operacje.potwierdz_lokalnie = potwierdzenia_z_pliku_plaskiego(plik_plaski);
    return weryfikuj(dane_bajty, {p.filename, p.prog, p.data, p.nip_check, watki}, postep, operacje);
  };
}

}  // namespace wira::shell

// The process's history and kept register answers, wired into the jobs and the
// register's caches at start-up.
#include "shell/historia_procesu.h"

#include <cstdlib>
#include <memory>

#include "engine/czas.h"
#include "historia/odpowiedzi_dnia.h"
#include "json_tekst.h"
#include "register/sluchacz_odpowiedzi.h"
#include "register/tablica_wspolna.h"
#include "register/wlasciciele.h"
#include "shell/dokument.h"

namespace wira::shell {
namespace {

std::unique_ptr<historia::Historia> HISTORIA;
// Job id → the state of its save, as GET /api/historia/zapis answers it; a few
// dozen bytes per job.
TablicaWspolna<std::string, std::string> STANY_ZAPISU;
const char* const STAN_ZAPISYWANIE = R"({"stan": "zapisywanie"})";
const char* const STAN_ZAPISANO = R"({"stan": "zapisano"})";
std::unique_ptr<historia::OdpowiedziDnia> ODPOWIEDZI_DNIA;

std::string dzien_procesu() {
  const char* dzien = std::getenv(ZMIENNA_DNIA);
  return dzien && *dzien ? std::string(dzien) : dzisiaj_lokalnie();
}

void zachowaj_odpowiedzi(const std::filesystem::path& dane) {
  ODPOWIEDZI_DNIA =
      std::make_unique<historia::OdpowiedziDnia>(dane / historia::NAZWA_KATALOGU_ODPOWIEDZI, dzien_procesu);
  // Loaded as if fetched by this process: a search finds them in CACHE and counts them in z_cache.
  historia::OdpowiedziDnia::Dzien dzien = ODPOWIEDZI_DNIA->wczytaj();
  for (auto& [klucz, rekord] : dzien.rekordy) CACHE.zapisz(klucz, std::move(rekord));
  for (auto& [klucz, odpowiedz] : dzien.sprawdzenia) CACHE_CHECK.zapisz(klucz, std::move(odpowiedz));
  SLUCHACZ_ODPOWIEDZI.wyszukanie = [](const std::string& data, const auto& rekordy) {
    ODPOWIEDZI_DNIA->dodaj_rekordy(data, rekordy);
  };
  SLUCHACZ_ODPOWIEDZI.sprawdzenie = [](const std::string& nip, const std::string& nrb,
                                       const std::string& data, const std::string& odpowiedz) {
    ODPOWIEDZI_DNIA->dodaj_sprawdzenie(nip, nrb, data, odpowiedz);
  };
}

std::string stan_po_zapisie(const std::optional<std::string>& blad) {
  if (!blad) return STAN_ZAPISANO;
  nlohmann::ordered_json j;
  j["stan"] = "nie_zapisano";
  j["blad"] = *blad;
  return json_tekst(j);
}

std::string zapisz_lub_opisz_blad(const std::string& id, std::string_view dokument) {
  if (!HISTORIA) return stan_po_zapisie("brak katalogu historii");
  try {
    return stan_po_zapisie(HISTORIA->zapisz(id, dokument));
  } catch (const std::exception& e) {
    return stan_po_zapisie(std::string(e.what()));
  }
}

}  // namespace

void przygotuj_pamiec(const std::filesystem::path& dane, bool demo) {
  HISTORIA = std::make_unique<historia::Historia>(dane / historia::NAZWA_KATALOGU_HISTORII);
  if (!demo) zachowaj_odpowiedzi(dane);
}

historia::Historia* historia_procesu() { return HISTORIA.get(); }

void zacznij_zapis(const std::string& id) {
  try {
    STANY_ZAPISU.zapisz(id, STAN_ZAPISYWANIE);
  } catch (...) {
    // Without memory for the state the page just finds no state.
  }
}

void zapisz_w_historii(const std::string& id, std::string_view dokument) {
  try {
    STANY_ZAPISU.zapisz(id, zapisz_lub_opisz_blad(id, dokument));
  } catch (...) {
    try {
      STANY_ZAPISU.zapisz(id, R"({"stan": "nie_zapisano", "blad": "brak pamięci"})");
    } catch (...) {
      // Not even that: the page gives up asking after a while.
    }
  }
}

std::optional<std::string> stan_zapisu(const std::string& id) { return STANY_ZAPISU.znajdz(id); }

std::optional<std::string> rekord_z_historii(const std::string& id) {
  if (!HISTORIA) return std::nullopt;
  historia::Odczyt odczyt = HISTORIA->wczytaj(id);
  if (odczyt.stan != historia::Odczyt::Stan::jest) return std::nullopt;
  return rekord_gotowe(odczyt.dokument);
}

}  // namespace wira::shell

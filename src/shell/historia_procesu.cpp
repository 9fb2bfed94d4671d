// The process's history and kept register answers, wired into the jobs and the
// register's caches at start-up.
#include "shell/historia_procesu.h"

#include <cstdlib>
#include <memory>

#include "engine/czas.h"
#include "historia/odpowiedzi_dnia.h"
#include "register/sluchacz_odpowiedzi.h"
#include "register/wlasciciele.h"
#include "shell/json_tekst.h"
#include "shell/zadania.h"

namespace wira::shell {
namespace {

std::unique_ptr<historia::Historia> HISTORIA;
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

std::string czlon_historii(const std::optional<std::string>& blad) {
  nlohmann::ordered_json j;
  j["zapisano"] = !blad;
  if (blad) j["blad"] = *blad;
  return json_tekst(j);
}

}  // namespace

void przygotuj_pamiec(const std::filesystem::path& dane, bool demo) {
  HISTORIA = std::make_unique<historia::Historia>(dane / historia::NAZWA_KATALOGU_HISTORII);
  if (!demo) zachowaj_odpowiedzi(dane);
}

historia::Historia* historia_procesu() { return HISTORIA.get(); }

std::string zapisz_w_historii(const std::string& id, const std::string& dokument) {
  if (!HISTORIA) return {};
  try {
    return czlon_historii(HISTORIA->zapisz(id, dokument));
  } catch (const std::exception& e) {
    try {
      return czlon_historii(std::string(e.what()));
    } catch (...) {
      return {};
    }
  } catch (...) {
    return {};
  }
}

std::optional<std::string> rekord_z_historii(const std::string& id) {
  if (!HISTORIA) return std::nullopt;
  historia::Odczyt odczyt = HISTORIA->wczytaj(id);
  if (odczyt.stan != historia::Odczyt::Stan::jest) return std::nullopt;
  return rekord_gotowe(odczyt.dokument, czlon_historii(std::nullopt));
}

}  // namespace wira::shell

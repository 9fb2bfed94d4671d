// The process's history and kept register answers, wired into the jobs and the
// register's caches at start-up.
#include "shell/historia_procesu.h"

#include <cstdlib>

#include "engine/czas.h"
#include "json_tekst.h"
#include "register/rejestr.h"
#include "shell/dokument.h"

namespace wira::shell {
namespace {

const char* const STAN_ZAPISYWANIE = R"({"stan": "zapisywanie"})";
const char* const STAN_ZAPISANO = R"({"stan": "zapisano"})";

std::string dzien_procesu() {
  const char* dzien = std::getenv(ZMIENNA_DNIA);
  return dzien && *dzien ? std::string(dzien) : dzisiaj_lokalnie();
}

std::string stan_po_zapisie(const std::optional<std::string>& blad) {
  if (!blad) return STAN_ZAPISANO;
  nlohmann::ordered_json j;
  j["stan"] = "nie_zapisano";
  j["blad"] = *blad;
  return json_tekst(j);
}

}  // namespace

PamiecProcesu::PamiecProcesu(const std::filesystem::path& dane, Rejestr& rejestr)
    : historia_(dane / historia::NAZWA_KATALOGU_HISTORII) {
  if (!rejestr.operacje().demo) zachowaj_odpowiedzi(dane, rejestr);
}

void PamiecProcesu::zachowaj_odpowiedzi(const std::filesystem::path& dane, Rejestr& rejestr) {
  odpowiedzi_dnia_ =
      std::make_unique<historia::OdpowiedziDnia>(dane / historia::NAZWA_KATALOGU_ODPOWIEDZI, dzien_procesu);
  // Loaded as if fetched by this process: a search finds them cached and counts them in z_cache.
  historia::OdpowiedziDnia::Dzien dzien = odpowiedzi_dnia_->wczytaj();
  for (auto& [klucz, rekord] : dzien.rekordy) rejestr.zapamietaj_rekord(klucz, std::move(rekord));
  for (auto& [klucz, sprawdzenie] : dzien.sprawdzenia)
    rejestr.zapamietaj_sprawdzenie(klucz, std::move(sprawdzenie));
  historia::OdpowiedziDnia* odpowiedzi = odpowiedzi_dnia_.get();
  SluchaczOdpowiedzi sluchacz;
  sluchacz.wyszukanie = [odpowiedzi](const std::string& data, const auto& rekordy) {
    odpowiedzi->dodaj_rekordy(data, rekordy);
  };
  sluchacz.sprawdzenie = [odpowiedzi](const std::string& nip, const std::string& nrb, const std::string& data,
                                      const std::string& sprawdzenie) {
    odpowiedzi->dodaj_sprawdzenie(nip, nrb, data, sprawdzenie);
  };
  rejestr.ustaw_sluchacza(std::move(sluchacz));
}

std::string PamiecProcesu::zapisz_lub_opisz_blad(const std::string& id, std::string_view dokument) {
  try {
    return stan_po_zapisie(historia_.zapisz(id, dokument));
  } catch (const std::exception& e) {
    return stan_po_zapisie(std::string(e.what()));
  }
}

void PamiecProcesu::zacznij_zapis(const std::string& id) {
  try {
    stany_zapisu_.zapisz(id, STAN_ZAPISYWANIE);
  } catch (...) {
    // Without memory for the state the page just finds no state.
  }
}

void PamiecProcesu::zapisz_w_historii(const std::string& id, std::string_view dokument) {
  try {
    stany_zapisu_.zapisz(id, zapisz_lub_opisz_blad(id, dokument));
  } catch (...) {
    try {
      stany_zapisu_.zapisz(id, R"({"stan": "nie_zapisano", "blad": "brak pamięci"})");
    } catch (...) {
      // Not even that: the page gives up asking after a while.
    }
  }
}

ZapisWyniku PamiecProcesu::zapis_wyniku() {
  return {[this](const std::string& id) { zacznij_zapis(id); },
          [this](const std::string& id, std::string_view dokument) { zapisz_w_historii(id, dokument); }};
}

std::optional<std::string> PamiecProcesu::stan_zapisu(const std::string& id) const {
  return stany_zapisu_.znajdz(id);
}

std::optional<std::string> PamiecProcesu::rekord_z_historii(const std::string& id) {
  historia::Odczyt odczyt = historia_.wczytaj(id);
  if (odczyt.stan != historia::Odczyt::Stan::jest) return std::nullopt;
  return rekord_gotowe(odczyt.dokument);
}

}  // namespace wira::shell

// The process's history and kept register answers, wired into the jobs and the
// register's caches at start-up.
#include "shell/historia_procesu.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/czas.h"
#include "json_tekst.h"
#include "register/rejestr.h"
#include "shell/dokument.h"

namespace wira::shell {
namespace {

const char* const STAN_ZAPISYWANIE = R"({"stan": "zapisywanie"})";
const char* const STAN_ZAPISANO = R"({"stan": "zapisano"})";

std::string stan_po_zapisie(const std::optional<std::string>& blad) {
  if (!blad) return STAN_ZAPISANO;
  nlohmann::ordered_json j;
  j["stan"] = "nie_zapisano";
  j["blad"] = *blad;
  return json_tekst(j);
}

}  // namespace

PamiecProcesu::PamiecProcesu(const std::filesystem::path& dane, Rejestr& rejestr, std::string dzien)
    : historia_(dane / historia::NAZWA_KATALOGU_HISTORII) {
  if (!rejestr.operacje().demo) zachowuj_wyniki_rejestru(dane, rejestr, std::move(dzien));
}

void PamiecProcesu::zachowuj_wyniki_rejestru(const std::filesystem::path& dane, Rejestr& rejestr,
                                             std::string dzien_stale) {
  auto dzien_procesu = [d = std::move(dzien_stale)] { return d.empty() ? dzisiaj_lokalnie() : d; };
  wyniki_rejestru_dnia_ =
      std::make_unique<historia::OdpowiedziDnia>(dane / historia::NAZWA_KATALOGU_ODPOWIEDZI, dzien_procesu);
  // Loaded as if fetched by this process: a search finds them cached and counts them in z_cache.
  historia::OdpowiedziDnia::Dzien dzien = wyniki_rejestru_dnia_->wczytaj();
  for (auto& [klucz, rekord] : dzien.rekordy) rejestr.zapamietaj_rekord(klucz, std::move(rekord));
  for (auto& [klucz, sprawdzenie] : dzien.sprawdzenia)
    rejestr.zapamietaj_sprawdzenie(klucz, std::move(sprawdzenie));
  historia::OdpowiedziDnia* wyniki = wyniki_rejestru_dnia_.get();
  SluchaczRejestru sluchacz;
  sluchacz.wyszukanie = [wyniki](const std::string& data, const auto& rekordy) {
    wyniki->dodaj_rekordy(data, rekordy);
  };
  sluchacz.sprawdzenie = [wyniki](const std::string& nip, const std::string& nrb, const std::string& data,
                                  const std::string& sprawdzenie) {
    wyniki->dodaj_sprawdzenie(nip, nrb, data, sprawdzenie);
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

void PamiecProcesu::zacznij_zapis(const std::string& id, std::shared_ptr<const std::string> rekord) {
  try {
    stany_zapisu_.zapisz(id, STAN_ZAPISYWANIE);
  } catch (...) {
    // Without memory for the state the page just finds no state.
  }
  try {
    std::lock_guard blokada(mutex_zapisow_);
    w_zapisie_[id] = std::move(rekord);
  } catch (...) {
    // Without memory for the entry the run is listed once its file is written.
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
  // Only now, with the run file on disk: whoever looks in memory first and on
  // disk second finds the run in one of them.
  std::lock_guard blokada(mutex_zapisow_);
  w_zapisie_.erase(id);
  zapis_skonczony_.notify_all();
}

ZapisWyniku PamiecProcesu::zapis_wyniku() {
  return {[this](const std::string& id, std::shared_ptr<const std::string> rekord) {
            zacznij_zapis(id, std::move(rekord));
          },
          [this](const std::string& id, std::string_view dokument) { zapisz_w_historii(id, dokument); }};
}

std::optional<std::string> PamiecProcesu::stan_zapisu(const std::string& id) const {
  return stany_zapisu_.znajdz(id);
}

std::shared_ptr<const std::string> PamiecProcesu::w_zapisie(const std::string& id) const {
  std::lock_guard blokada(mutex_zapisow_);
  const auto it = w_zapisie_.find(id);
  return it == w_zapisie_.end() ? nullptr : it->second;
}

std::vector<WpisHistorii> PamiecProcesu::lista() {
  // Copied before the history is read: a save that ends in between is on disk
  // by then, and the copy of it is left out below.
  std::map<std::string, std::shared_ptr<const std::string>> w_toku;
  {
    std::lock_guard blokada(mutex_zapisow_);
    w_toku = w_zapisie_;
  }
  std::vector<WpisHistorii> wpisy;
  std::vector<historia::Przebieg> zapisane = historia_.lista();
  std::set<std::string> ids;
  for (const historia::Przebieg& p : zapisane) ids.insert(p.id);
  for (const auto& [id, rekord] : w_toku) {
    if (ids.count(id)) continue;
    if (auto opis = historia::opisz_dokument(id, dokument_rekordu(*rekord), /*caly=*/false))
      wpisy.push_back({std::move(*opis), true});
  }
  for (historia::Przebieg& p : zapisane) wpisy.push_back({std::move(p), false});
  // The history's own order, newest first; of equal times a run being saved
  // goes first, as the later save.
  std::stable_sort(wpisy.begin(), wpisy.end(), [](const WpisHistorii& a, const WpisHistorii& b) {
    return a.przebieg.czas > b.przebieg.czas;
  });
  return wpisy;
}

historia::Odczyt PamiecProcesu::wczytaj(const std::string& id) {
  if (auto rekord = w_zapisie(id))
    return {historia::Odczyt::Stan::jest, std::string(dokument_rekordu(*rekord))};
  return historia_.wczytaj(id);
}

bool PamiecProcesu::usun(const std::string& id) {
  {
    // A run file still being written would appear again after its removal.
    std::unique_lock blokada(mutex_zapisow_);
    zapis_skonczony_.wait(blokada, [&] { return !w_zapisie_.count(id); });
  }
  return historia_.usun(id);
}

std::shared_ptr<const std::string> PamiecProcesu::rekord_zakonczony(const std::string& id) {
  if (auto rekord = w_zapisie(id)) return rekord;
  if (auto z_historii = rekord_z_historii(id))
    return std::make_shared<const std::string>(std::move(*z_historii));
  return nullptr;
}

std::optional<std::string> PamiecProcesu::rekord_z_historii(const std::string& id) {
  historia::Odczyt odczyt = historia_.wczytaj(id);
  if (odczyt.stan != historia::Odczyt::Stan::jest) return std::nullopt;
  return rekord_gotowe(odczyt.dokument);
}

}  // namespace wira::shell

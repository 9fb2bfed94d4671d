// What this process keeps on disk: the history of checks and, in live mode,
// the day's register answers; and, while a finished job's save runs, its
// record in its file's stead. Made once at start-up from the data directory
// and reached through the context; without it nothing is kept.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "historia/historia.h"
#include "historia/odpowiedzi_dnia.h"
#include "register/rejestr.h"
#include "register/tablica_wspolna.h"
#include "shell/zadania.h"

namespace wira::shell {

// A run as GET /api/historia lists it; `zapisywany`: a finished job of this
// process whose run file is still being written.
struct WpisHistorii {
  historia::Przebieg przebieg;
  bool zapisywany = false;
};

class PamiecProcesu {
 public:
  // The history in <dane>/historia and, unless `rejestr` is the demo one, the
  // day's answers in <dane>/odpowiedzi_dnia loaded into its caches (earlier
  // days removed) and kept from now on through its answer listener, which then
  // refers to this object: one per process, never destroyed. Those answers are
  // of the day `dzien` (YYYY-MM-DD, Srodowisko::dzien); empty: today's local date.
  PamiecProcesu(const std::filesystem::path& dane, Rejestr& rejestr, std::string dzien = {});
  PamiecProcesu(const PamiecProcesu&) = delete;
  PamiecProcesu& operator=(const PamiecProcesu&) = delete;

  // The state of a job's save, kept for the page to poll: {"stan":
  // "zapisywanie"} from `zacznij_zapis` until `zapisz_w_historii` has saved the
  // document, then {"stan": "zapisano"} or {"stan": "nie_zapisano", "blad":
  // reason}. Meanwhile the job's finished record (`rekord`, shared, not
  // copied) stands in for its run file: the run is listed, served and found
  // from memory. Neither throws.
  void zacznij_zapis(const std::string& id, std::shared_ptr<const std::string> rekord);
  void zapisz_w_historii(const std::string& id, std::string_view dokument);
  // Both as the jobs' save hook.
  ZapisWyniku zapis_wyniku();

  // The save state of a job of this process; nullopt for an unknown id.
  std::optional<std::string> stan_zapisu(const std::string& id) const;

  // Every run, newest first: the history's, and before its file is written,
  // each finished job of this process whose save runs; no run twice.
  std::vector<WpisHistorii> lista();
  // The saved document of one run, or the document of a job whose save runs.
  historia::Odczyt wczytaj(const std::string& id);
  // Removes one run, once a save of it that runs has ended; false when there
  // is no such run.
  bool usun(const std::string& id);

  // A finished job's record as the job gave it, byte for byte: the one whose
  // save runs, else rebuilt from the history (a job no longer in memory or of
  // an earlier process); nullptr when neither has it.
  std::shared_ptr<const std::string> rekord_zakonczony(const std::string& id);
  // The record rebuilt from the history alone.
  std::optional<std::string> rekord_z_historii(const std::string& id);

 private:
  void zachowuj_wyniki_rejestru(const std::filesystem::path& dane, Rejestr& rejestr, std::string dzien_stale);
  std::string zapisz_lub_opisz_blad(const std::string& id, std::string_view dokument);
  std::shared_ptr<const std::string> w_zapisie(const std::string& id) const;

  historia::Historia historia_;
  // Job id → the state of its save; a few dozen bytes per job.
  TablicaWspolna<std::string, std::string> stany_zapisu_;
  // Job id → its finished record, from the start of its save to its end; the
  // job holds the same text meanwhile. One mutex, held for a lookup, a store or
  // a copy; `zapis_skonczony_` tells a removal waiting for a save that it ended.
  mutable std::mutex mutex_zapisow_;
  std::condition_variable zapis_skonczony_;
  std::map<std::string, std::shared_ptr<const std::string>> w_zapisie_;
  std::unique_ptr<historia::OdpowiedziDnia> wyniki_rejestru_dnia_;
};

}  // namespace wira::shell

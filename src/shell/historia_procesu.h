// What this process keeps on disk: the history of checks and, in live mode,
// the day's register answers. Made once at start-up from the data directory
// and reached through the context; without it nothing is kept.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "historia/historia.h"
#include "historia/odpowiedzi_dnia.h"
#include "register/rejestr.h"
#include "register/tablica_wspolna.h"
#include "shell/zadania.h"

namespace wira::shell {

// The variable that names the calendar day of the kept register answers
// (YYYY-MM-DD), so that tests can play a second day without touching the
// system clock; unset or empty: today's local date.
inline constexpr const char* ZMIENNA_DNIA = "WIRA_DZIS";

class PamiecProcesu {
 public:
  // The history in <dane>/historia and, unless `rejestr` is the demo one, the
  // day's answers in <dane>/odpowiedzi_dnia loaded into its caches (earlier
  // days removed) and kept from now on through its answer listener, which then
  // refers to this object: one per process, never destroyed.
  PamiecProcesu(const std::filesystem::path& dane, Rejestr& rejestr);
  PamiecProcesu(const PamiecProcesu&) = delete;
  PamiecProcesu& operator=(const PamiecProcesu&) = delete;

  historia::Historia& historia() { return historia_; }

  // The state of a job's save, kept for the page to poll: {"stan":
  // "zapisywanie"} from `zacznij_zapis` until `zapisz_w_historii` has saved the
  // document, then {"stan": "zapisano"} or {"stan": "nie_zapisano", "blad":
  // reason}. Neither throws.
  void zacznij_zapis(const std::string& id);
  void zapisz_w_historii(const std::string& id, std::string_view dokument);
  // Both as the jobs' save hook.
  ZapisWyniku zapis_wyniku();

  // The save state of a job of this process; nullopt for an unknown id.
  std::optional<std::string> stan_zapisu(const std::string& id) const;

  // A job's finished record rebuilt from the history, byte for byte as the job
  // gave it, for a job no longer in memory or of an earlier process.
  std::optional<std::string> rekord_z_historii(const std::string& id);

 private:
  void zachowaj_odpowiedzi(const std::filesystem::path& dane, Rejestr& rejestr);
  std::string zapisz_lub_opisz_blad(const std::string& id, std::string_view dokument);

  historia::Historia historia_;
  // Job id → the state of its save; a few dozen bytes per job.
  TablicaWspolna<std::string, std::string> stany_zapisu_;
  std::unique_ptr<historia::OdpowiedziDnia> odpowiedzi_dnia_;
};

}  // namespace wira::shell

// The job table: the record of every job of this process, as GET /api/job
// answers it, and the threads its jobs run on. Thread-safe: one mutex guards
// the table and its records; it is held only for a lookup, a store or a copy,
// never across a run. Only the latest finished jobs keep their final records
// (a result document takes some 300 bytes per transfer); older ones are forgotten.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "shell/rekord_zadania.h"

namespace wira::shell {

// How many finished jobs keep their final records.
inline constexpr std::size_t ZACHOWANE_WYNIKI = 5;

class TabelaZadan {
 public:
  TabelaZadan() = default;
  TabelaZadan(const TabelaZadan&) = delete;
  TabelaZadan& operator=(const TabelaZadan&) = delete;
  // Waits for every worker started by `uruchom`: none outlives the table.
  ~TabelaZadan();

  // Stores a fresh record: "praca", krok "Start", procent 0.
  void dodaj(const std::string& id);
  // Runs `praca`, the worker of the added job `id`, on a thread of its own.
  // When no thread can be started, the job ends in "blad" with the reason.
  // `praca` must not throw; it is destroyed before the table counts it done.
  void uruchom(const std::string& id, std::function<void()> praca);
  // Blocks until no worker started by `uruchom` runs.
  void czekaj_na_prace();
  // Overwrites krok and procent of a running record.
  void postep(const std::string& id, const std::string& krok, int procent);
  // Replaces the record whole with its final JSON text. Of the finished jobs,
  // only the ZACHOWANE_WYNIKI that finished last keep theirs; running jobs are
  // never touched. The shared form stores the text itself, not a copy.
  void zakoncz(const std::string& id, std::string tekst_rekordu);
  void zakoncz(const std::string& id, std::shared_ptr<const std::string> tekst_rekordu);
  // The record's JSON text as it stands at this moment, shared rather than
  // copied for a finished job; REKORD_BRAK for an unknown id; nullptr for a
  // finished job whose record is no longer kept.
  std::shared_ptr<const std::string> tekst(const std::string& id) const;

 private:
  struct Rekord {
    std::string krok = "Start";
    int procent = 0;
    std::shared_ptr<const std::string> koncowy;  // set once the job has ended
    bool zapomniany = false;                     // ended, and its record let go
  };
  // Shared with the workers, so that a worker's last step, telling that it is
  // done, never touches a table that has just stopped waiting for it.
  struct Pracujace {
    std::mutex mutex;
    std::condition_variable koniec;
    std::size_t ile = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::string, Rekord> rekordy_;
  std::deque<std::string> zakonczone_;  // ids of the kept final records, oldest first
  std::shared_ptr<Pracujace> pracujace_ = std::make_shared<Pracujace>();
};

}  // namespace wira::shell

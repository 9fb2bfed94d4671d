// The history of checks: every finished result document kept byte for byte in
// a directory of its own, one run file per check (<id>.json), with a small
// index (indeks.json) that is brought in step with the run files when it is
// missing, damaged or out of step with them: a run the index does not know is
// described from the ends of its file, never read whole. Runs are removed only
// by `usun`.
// Thread-safe, and safe with other objects and processes on the same directory:
// the index is read and replaced under this object's mutex and a lock file
// (indeks.lock) beside it; no run file is read or written under either.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "historia/przebieg.h"

namespace wira::historia {

inline constexpr const char* NAZWA_KATALOGU_HISTORII = "historia";
inline constexpr const char* NAZWA_INDEKSU = "indeks.json";
inline constexpr const char* NAZWA_BLOKADY_INDEKSU = "indeks.lock";

// What reading one saved run gives.
struct Odczyt {
  enum class Stan { brak, uszkodzony, jest } stan = Stan::brak;
  std::string dokument;  // the saved bytes, when `jest`
};

class Historia {
 public:
  // `katalog` is created on the first save, not here.
  explicit Historia(std::filesystem::path katalog);

  // Saves `dokument` under `id` (a job id) and lists it. nullopt once the run
  // file is on disk; otherwise the reason it is not (full disk, no permission,
  // an id that cannot name a file), and nothing was saved.
  std::optional<std::string> zapisz(const std::string& id, std::string_view dokument);

  // Every run, newest first (by `czas`, then the later save first). A run file
  // whose ends are not those of a result document is listed with `uszkodzony`
  // and reported with one line on stderr when it is first found.
  std::vector<Przebieg> lista();

  // The saved bytes of one run, exactly as saved, checked in full. A damaged
  // run file is reported with one line on stderr and listed as damaged from
  // then on.
  Odczyt wczytaj(const std::string& id) const;

  // Removes one run; false when there is no such run.
  bool usun(const std::string& id);

  const std::filesystem::path& katalog() const { return katalog_; }

 private:
  std::filesystem::path plik_przebiegu(const std::string& id) const;
  // The index reconciled with the run files on disk, rewritten when it changed;
  // `zapisany`, when given, describes a run file just written. Called without
  // the index's lock, which it takes only between the reads of run files.
  std::vector<Przebieg> uzgodniony_indeks(const Przebieg* zapisany = nullptr);
  void zapisz_indeks(const std::vector<Przebieg>& wpisy) const;
  // Marks a run of this size damaged in the index, when it lists it.
  void oznacz_uszkodzony(const std::string& id, std::uintmax_t rozmiar) const;

  std::filesystem::path katalog_;
  mutable std::mutex mutex_;  // with the lock file: the index of this object's threads
};

}  // namespace wira::historia

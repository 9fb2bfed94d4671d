// An exclusive lock held through a file, so that the processes of one user on
// one data directory take turns: flock on POSIX, LockFileEx on Windows. Each
// holder opens the file on its own, so two holders in one process exclude each
// other as two processes do. The system drops the lock of a process that dies.
// One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wira {

class BlokadaPliku {
 public:
  // Nothing is opened until the lock is taken. The file is never removed: a
  // holder of a removed file would exclude no one who opens the new one.
  explicit BlokadaPliku(std::filesystem::path plik);
  ~BlokadaPliku();  // releases the lock if held
  BlokadaPliku(const BlokadaPliku&) = delete;
  BlokadaPliku& operator=(const BlokadaPliku&) = delete;

  // Waits until this holder has the lock, creating the file when missing
  // (0600 on POSIX). nullopt once held; otherwise the reason, in Polish, and
  // nothing is held. Must not be held already.
  std::optional<std::string> zajmij();
  // Takes the lock only when no other holder has it; true when held now.
  bool sprobuj_zajac();
  // Gives the lock back; nothing when not held.
  void zwolnij();
  bool trzymana() const;

  // While held: the file's first bytes (at most 4 KB; empty when it cannot be
  // read), and replacing them whole (false when that failed).
  std::string tresc() const;
  bool zastap(std::string_view tresc);

  const std::filesystem::path& plik() const { return plik_; }

 private:
  std::optional<std::string> otworz_i_zablokuj(bool czekaj, bool& zajeta);

  std::filesystem::path plik_;
  // The open file while held: a descriptor on POSIX, a HANDLE on Windows; -1: none.
  std::intptr_t uchwyt_ = -1;
};

}  // namespace wira

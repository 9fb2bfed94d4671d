// Starting the real executable for a test: a chosen environment, stdout to a
// file (or closed), waiting for files it writes, signals and the exit status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wira::test {

// Generous for a loaded machine running the tests in parallel under ASan.
inline constexpr std::chrono::seconds CZAS_STARTU{30};

// What a test may change about the process it starts.
struct OpcjeProcesu {
  // Its soft and hard RLIMIT_NOFILE.
  std::optional<std::pair<unsigned long, unsigned long>> limit_deskryptorow;
  // Its RLIMIT_FSIZE in bytes, with SIGXFSZ ignored: a write beyond it fails as on a full disk.
  std::optional<unsigned long> limit_rozmiaru_pliku;
  // Its stderr to this file instead of the test's own.
  std::optional<std::filesystem::path> bledy;
};

class Proces {
 public:
  // Starts `exe` with `argumenty` and exactly the environment `srodowisko`
  // ("NAME=value"). Its stdout goes to `wyjscie` when given, otherwise stdout is
  // closed.
  Proces(const std::filesystem::path& exe, const std::vector<std::string>& srodowisko,
         const std::optional<std::filesystem::path>& wyjscie, const std::vector<std::string>& argumenty = {},
         const OpcjeProcesu& opcje = {});
  ~Proces();  // kills a process still running
  Proces(const Proces&) = delete;
  Proces& operator=(const Proces&) = delete;

  pid_t pid() const { return pid_; }
  void sygnal(int numer) const;
  // The exit status (or 128 + signal) once it ended within `limit`; nullopt otherwise.
  std::optional<int> czekaj(std::chrono::milliseconds limit);
  bool dziala();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The whole file once it exists and ends with a line end, waiting up to `limit`.
std::optional<std::string> czekaj_na_linie(const std::filesystem::path& plik,
                                           std::chrono::milliseconds limit);

std::string przeczytaj(const std::filesystem::path& plik);
void zapisz(const std::filesystem::path& plik, const std::string& tresc);

// The port of a start log or console line's "http://127.0.0.1:PORT".
std::optional<unsigned short> port_z_linii(const std::string& linia);

}  // namespace wira::test

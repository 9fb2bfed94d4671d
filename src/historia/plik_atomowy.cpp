// Atomic writes and private directories: the Windows branch over the Windows
// API, the POSIX branch over open/fsync/rename.
#include "historia/plik_atomowy.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace wira::historia {
namespace {

// Replaces a file by filling a uniquely named sibling, flushing it and only then renaming it over
// the target, so a reader finds the old bytes or the new ones, not a mixture. Both platform
// branches keep that order, carry the first error code through the remaining steps and turn it
// into a Polish reason after deleting the sibling. Neither creates the directory, which has to
// exist before a write. The two readers take the size and the bytes from a single opening and give
// nullopt when any step fails.
const char* const BRAK_MIEJSCA = "brak miejsca na dysku";
const char* const BRAK_UPRAWNIEN = "brak uprawnień do zapisu";

// "<file>.tmp-<pid>-<n>": unique within the process; the process id makes it
// unique between processes.
constexpr std::string_view ZNACZNIK_TYMCZASOWEGO = ".tmp-";

// The suffix is appended to the full path, so the temporary file stays in the target's directory
// and the rename does not cross file systems.
std::filesystem::path plik_tymczasowy(const std::filesystem::path& plik, unsigned long pid) {
  static std::atomic<unsigned long> licznik{0};
  std::filesystem::path t = plik;
  t += std::string(ZNACZNIK_TYMCZASOWEGO) + std::to_string(pid) + "-" + std::to_string(++licznik);
  return t;
}

bool cyfra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Parsed from the right, because the file's own name may hold digits and hyphens. For
// "indeks.json.tmp-4242-7", k goes from 22 to 21 over "7", to 20 over the hyphen and to 16 over
// "4242"; the marker is then the five characters from 11.
bool tymczasowy_zapisu(std::string_view nazwa) {
  std::size_t k = nazwa.size();
  const auto cyfry_wstecz = [&] {
    const std::size_t koniec = k;
    while (k > 0 && cyfra(nazwa[k - 1])) --k;
    return k < koniec;
  };
  if (!cyfry_wstecz() || k == 0 || nazwa[--k] != '-' || !cyfry_wstecz()) return false;
  // The strict comparison demands a file name before the marker, so ".tmp-1-2" (k is 5) is
  // refused, and it keeps the subtraction from wrapping.
  return k > ZNACZNIK_TYMCZASOWEGO.size() &&
         nazwa.substr(k - ZNACZNIK_TYMCZASOWEGO.size(), ZNACZNIK_TYMCZASOWEGO.size()) ==
             ZNACZNIK_TYMCZASOWEGO;
}

#ifdef _WIN32

namespace {

std::string opis_bledu(DWORD kod) {
  switch (kod) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return BRAK_MIEJSCA;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return BRAK_UPRAWNIEN;
    default:
      return "błąd zapisu (kod " + std::to_string(kod) + ")";
  }
}

}  // namespace

std::optional<std::string> zapisz_atomowo(const std::filesystem::path& plik, std::string_view tresc) {
  const std::filesystem::path tmp = plik_tymczasowy(plik, GetCurrentProcessId());
  // CREATE_NEW fails on an existing name instead of overwriting it, and that early return deletes
  // nothing, since the file is not this call's.
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return opis_bledu(GetLastError());
  DWORD blad = 0;
  std::size_t zapisane = 0;
  while (zapisane < tresc.size() && blad == 0) {
    // WriteFile takes a 32-bit length, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
    const DWORD porcja = static_cast<DWORD>(std::min<std::size_t>(tresc.size() - zapisane, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(h, tresc.data() + zapisane, porcja, &n, nullptr))
      blad = GetLastError();
    else
      zapisane += n;
  }
  if (blad == 0 && !FlushFileBuffers(h)) blad = GetLastError();
  // The handle was opened without sharing, so it must be closed before the file can be moved.
  CloseHandle(h);
  if (blad == 0 &&
      !MoveFileExW(tmp.c_str(), plik.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    blad = GetLastError();
  if (blad == 0) return std::nullopt;
  DeleteFileW(tmp.c_str());
  return opis_bledu(blad);
}

std::optional<std::string> utworz_katalog(const std::filesystem::path& katalog) {
  std::error_code ec;
  std::filesystem::create_directories(katalog, ec);
  // Only the outcome counts: an existing directory is a success, whatever create_directories
  // reported.
  if (std::filesystem::is_directory(katalog, ec)) return std::nullopt;
  return BRAK_UPRAWNIEN;
}

#else  // POSIX

namespace {

std::string opis_bledu(int kod) {
  switch (kod) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return BRAK_MIEJSCA;
    case EACCES:
    case EPERM:
    case EROFS:
      return BRAK_UPRAWNIEN;
    default:
      return std::string("błąd zapisu (") + std::strerror(kod) + ")";
  }
}

// Returns 0 or the errno of the failed write. A short write continues from where it stopped, and
// an interrupted one is repeated.
int zapisz_wszystko(int fd, std::string_view tresc) {
  std::size_t zapisane = 0;
  while (zapisane < tresc.size()) {
    const ssize_t n = ::write(fd, tresc.data() + zapisane, tresc.size() - zapisane);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    zapisane += static_cast<std::size_t>(n);
  }
  return 0;
}

// So that the rename itself survives a power cut; a failure here loses nothing already written.
void utrwal_katalog(const std::filesystem::path& katalog) {
  // A bare file name has an empty parent path, which stands for the current directory.
  const int fd = ::open(katalog.empty() ? "." : katalog.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> zapisz_atomowo(const std::filesystem::path& plik, std::string_view tresc) {
  const std::filesystem::path tmp = plik_tymczasowy(plik, static_cast<unsigned long>(::getpid()));
  // The mode is given at creation, so the contents are at no moment readable by other users.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return opis_bledu(errno);
  int blad = zapisz_wszystko(fd, tresc);
  if (blad == 0 && ::fsync(fd) != 0) blad = errno;
  // Closes on failure too, but an earlier error keeps precedence over that of close.
  if (::close(fd) != 0 && blad == 0) blad = errno;
  if (blad == 0 && ::rename(tmp.c_str(), plik.c_str()) != 0) blad = errno;
  if (blad != 0) {
    ::unlink(tmp.c_str());
    return opis_bledu(blad);
  }
  utrwal_katalog(plik.parent_path());
  return std::nullopt;
}

std::optional<std::string> utworz_katalog(const std::filesystem::path& katalog) {
  std::error_code ec;
  if (std::filesystem::is_directory(katalog, ec)) return std::nullopt;
  if (katalog.has_parent_path()) std::filesystem::create_directories(katalog.parent_path(), ec);
  // EEXIST is tolerated because another process may create the directory after the first check;
  // the check below tells a directory from a file.
  if (::mkdir(katalog.c_str(), 0700) != 0 && errno != EEXIST) return opis_bledu(errno);
  if (std::filesystem::is_directory(katalog, ec)) return std::nullopt;
  return BRAK_UPRAWNIEN;  // a file of that name is in the way
}

#endif

std::optional<std::string> przeczytaj_plik(const std::filesystem::path& plik) {
  std::ifstream f(plik, std::ios::binary | std::ios::ate);
  if (!f) return std::nullopt;
  const std::streamoff rozmiar = f.tellg();
  if (rozmiar < 0) return std::nullopt;
  std::string tresc(static_cast<std::size_t>(rozmiar), '\0');
  f.seekg(0);
  // An empty file gives an empty string, not nullopt; one that shrank after being measured fails
  // here.
  if (!f.read(tresc.data(), rozmiar)) return std::nullopt;
  // A file that grew meanwhile is read up to the size it had.
  return tresc;
}

std::optional<KoncePliku> przeczytaj_konce(const std::filesystem::path& plik, std::size_t poczatek,
                                           std::size_t koniec) {
  std::ifstream f(plik, std::ios::binary | std::ios::ate);
  if (!f) return std::nullopt;
  const std::streamoff rozmiar = f.tellg();
  if (rozmiar < 0) return std::nullopt;
  KoncePliku k;
  k.rozmiar = static_cast<std::uintmax_t>(rozmiar);
  // Both lengths are capped by the size, so the two parts may overlap: for 10 bytes with limits 4
  // and 8, they are bytes 0–3 and 2–9.
  k.poczatek.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(poczatek, k.rozmiar)));
  k.koniec.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(koniec, k.rozmiar)));
  f.seekg(0);
  if (!f.read(k.poczatek.data(), static_cast<std::streamsize>(k.poczatek.size()))) return std::nullopt;
  f.seekg(rozmiar - static_cast<std::streamoff>(k.koniec.size()));
  if (!f.read(k.koniec.data(), static_cast<std::streamsize>(k.koniec.size()))) return std::nullopt;
  return k;
}

}  // namespace wira::historia

// The file lock: the Windows branch over LockFileEx on the whole file, the
// POSIX branch over flock, which belongs to the open file description.
#include "blokada_pliku.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace wira {
namespace {

// Holds an exclusive lock on a file and, while it is held, reads or replaces a short text at the
// file's start. Both ways of taking the lock go through otworz_i_zablokuj, which sets uchwyt_ only
// once the file is open and locked; zwolnij sets it back to -1. tresc and zastap use that same
// handle and give up at once without it. The Windows and POSIX branches implement the same four
// members, so a change of behaviour in one needs its match in the other.
constexpr std::size_t NAJWIECEJ_TRESCI = 4096;

// Names the file without its directory.
std::string opis(const std::filesystem::path& plik, const std::string& powod) {
  return "nie można zablokować pliku " + plik.filename().string() + " (" + powod + ")";
}

}  // namespace

BlokadaPliku::BlokadaPliku(std::filesystem::path plik) : plik_(std::move(plik)) {}

BlokadaPliku::~BlokadaPliku() { zwolnij(); }

bool BlokadaPliku::trzymana() const { return uchwyt_ != -1; }

std::optional<std::string> BlokadaPliku::zajmij() {
  bool zajeta = false;
  return otworz_i_zablokuj(/*czekaj=*/true, zajeta);
}

bool BlokadaPliku::sprobuj_zajac() {
  bool zajeta = false;
  // The reason text is dropped, so a lock held elsewhere and a file that cannot be opened both
  // give false.
  return !otworz_i_zablokuj(/*czekaj=*/false, zajeta) && !zajeta;
}

#ifdef _WIN32

namespace {

HANDLE uchwyt(std::intptr_t u) { return reinterpret_cast<HANDLE>(u); }

// The whole range a file can have: one lock however long the file grows.
bool zablokuj(HANDLE h, bool czekaj) {
  OVERLAPPED o{};
  const DWORD flagi = LOCKFILE_EXCLUSIVE_LOCK | (czekaj ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return LockFileEx(h, flagi, 0, MAXDWORD, MAXDWORD, &o) != 0;
}

}  // namespace

std::optional<std::string> BlokadaPliku::otworz_i_zablokuj(bool czekaj, bool& zajeta) {
  // Sharing is fully open so that a second holder can open the file too and meets the lock itself,
  // not an open error.
  const HANDLE h = CreateFileW(plik_.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return opis(plik_, "kod " + std::to_string(GetLastError()));
  if (!zablokuj(h, czekaj)) {
    // Read before CloseHandle, which may overwrite the last error.
    const DWORD kod = GetLastError();
    CloseHandle(h);
    zajeta = kod == ERROR_LOCK_VIOLATION || kod == ERROR_IO_PENDING;
    return opis(plik_, "kod " + std::to_string(kod));
  }
  uchwyt_ = reinterpret_cast<std::intptr_t>(h);
  return std::nullopt;
}

void BlokadaPliku::zwolnij() {
  if (!trzymana()) return;
  // Unlocked before closing: a closed handle's lock is dropped only when the system gets to it.
  OVERLAPPED o{};
  // The range must be exactly the one zablokuj locked, or the unlock fails.
  UnlockFileEx(uchwyt(uchwyt_), 0, MAXDWORD, MAXDWORD, &o);
  CloseHandle(uchwyt(uchwyt_));
  uchwyt_ = -1;
}

std::string BlokadaPliku::tresc() const {
  if (!trzymana()) return {};
  std::string t(NAJWIECEJ_TRESCI, '\0');
  OVERLAPPED o{};  // from offset 0
  DWORD n = 0;
  // Windows enforces the lock against other handles, even in this process, so the read must use
  // the holding one. An empty file also ends up as an empty string.
  if (!ReadFile(uchwyt(uchwyt_), t.data(), static_cast<DWORD>(t.size()), &n, &o)) return {};
  t.resize(n);
  return t;
}

bool BlokadaPliku::zastap(std::string_view tresc) {
  // The same limit as in tresc, so a text written here can be read back whole.
  if (!trzymana() || tresc.size() > NAJWIECEJ_TRESCI) return false;
  const HANDLE h = uchwyt(uchwyt_);
  OVERLAPPED o{};
  DWORD n = 0;
  if (!WriteFile(h, tresc.data(), static_cast<DWORD>(tresc.size()), &n, &o) || n != tresc.size())
    return false;
  // Cuts off what a longer old text leaves behind: "67" written over "12345" gives "67345" until
  // the end is set at 2.
  LARGE_INTEGER koniec{};
  koniec.QuadPart = static_cast<LONGLONG>(tresc.size());
  return SetFilePointerEx(h, koniec, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

#else  // POSIX

std::optional<std::string> BlokadaPliku::otworz_i_zablokuj(bool czekaj, bool& zajeta) {
  // With O_CLOEXEC a program started by exec does not inherit the descriptor, which could
  // otherwise keep the lock alive after this process ends.
  const int fd = ::open(plik_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return opis(plik_, std::strerror(errno));
  int wynik;
  // A signal can interrupt the wait; that is no refusal, so the call is repeated.
  do {
    wynik = ::flock(fd, LOCK_EX | (czekaj ? 0 : LOCK_NB));
  } while (wynik != 0 && errno == EINTR);
  if (wynik != 0) {
    // Saved first because close may change errno.
    const int kod = errno;
    ::close(fd);
    zajeta = kod == EWOULDBLOCK;
    return opis(plik_, std::strerror(kod));
  }
  uchwyt_ = fd;
  return std::nullopt;
}

void BlokadaPliku::zwolnij() {
  if (!trzymana()) return;
  // The explicit unlock frees the lock even if a forked child still has a copy of the descriptor;
  // closing alone would not.
  const int fd = static_cast<int>(uchwyt_);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  uchwyt_ = -1;
}

std::string BlokadaPliku::tresc() const {
  if (!trzymana()) return {};
  std::string t(NAJWIECEJ_TRESCI, '\0');
  ssize_t n;
  do {
    n = ::pread(static_cast<int>(uchwyt_), t.data(), t.size(), 0);
  } while (n < 0 && errno == EINTR);
  t.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return t;
}

bool BlokadaPliku::zastap(std::string_view tresc) {
  if (!trzymana() || tresc.size() > NAJWIECEJ_TRESCI) return false;
  const int fd = static_cast<int>(uchwyt_);
  ssize_t n;
  do {
    n = ::pwrite(fd, tresc.data(), tresc.size(), 0);
  } while (n < 0 && errno == EINTR);
  // A short write counts as failure, and the file is cut to the new length only after a full one.
  return n == static_cast<ssize_t>(tresc.size()) && ::ftruncate(fd, static_cast<off_t>(tresc.size())) == 0;
}

#endif

}  // namespace wira

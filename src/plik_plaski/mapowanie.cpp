// Read-only mapping of a whole file: the platform's own calls.
#include "plik_plaski/mapowanie.h"

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wira::plik_plaski {
namespace {

// Only the file name goes into the message, not the directory.
[[noreturn]] void nie_mozna(const std::filesystem::path& sciezka) {
  throw std::runtime_error("nie mozna odczytac pliku " + sciezka.filename().string());
}

}  // namespace

#ifdef _WIN32

// Paths are wide strings on Windows, so the mode is widened too, character by character, which
// suits plain ASCII modes. The caller closes the file and must check for null.
std::FILE* otworz_plik(const std::filesystem::path& sciezka, const char* tryb) {
  const std::wstring w(tryb, tryb + std::char_traits<char>::length(tryb));
  return _wfopen(sciezka.c_str(), w.c_str());
}

MapowanyPlik::MapowanyPlik(const std::filesystem::path& sciezka) {
  // Sharing deletion lets others rename or delete the file while this handle is open; writing is
  // not shared, so opening it for writing fails meanwhile.
  HANDLE plik = CreateFileW(sciezka.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (plik == INVALID_HANDLE_VALUE) nie_mozna(sciezka);
  LARGE_INTEGER rozmiar{};
  // An empty file can't be mapped, so it is reported as unreadable.
  if (!GetFileSizeEx(plik, &rozmiar) || rozmiar.QuadPart == 0) {
    CloseHandle(plik);
    nie_mozna(sciezka);
  }
  HANDLE mapa = CreateFileMappingW(plik, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(plik);  // the mapping keeps the file open
  if (!mapa) nie_mozna(sciezka);
  void* widok = MapViewOfFile(mapa, FILE_MAP_READ, 0, 0, 0);
  if (!widok) {
    // The destructor does not run when a constructor throws, so each failure path releases what it
    // has opened so far.
    CloseHandle(mapa);
    nie_mozna(sciezka);
  }
  dane_ = static_cast<const std::uint8_t*>(widok);
  rozmiar_ = static_cast<std::size_t>(rozmiar.QuadPart);
  // Kept for the destructor, which closes it after unmapping the view.
  uchwyt_ = mapa;
}

MapowanyPlik::~MapowanyPlik() {
  UnmapViewOfFile(dane_);
  CloseHandle(static_cast<HANDLE>(uchwyt_));
}

#else

std::FILE* otworz_plik(const std::filesystem::path& sciezka, const char* tryb) {
  return std::fopen(sciezka.c_str(), tryb);
}

MapowanyPlik::MapowanyPlik(const std::filesystem::path& sciezka) {
  // O_CLOEXEC keeps the descriptor from being inherited by a program started from another thread
  // meanwhile.
  const int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) nie_mozna(sciezka);
  struct stat st {};
  // mmap refuses a length of zero, so an empty file is turned away here.
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
    ::close(fd);
    nie_mozna(sciezka);
  }
  void* adres = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (adres == MAP_FAILED) nie_mozna(sciezka);
  dane_ = static_cast<const std::uint8_t*>(adres);
  rozmiar_ = static_cast<std::size_t>(st.st_size);
}

// munmap needs the mapped length, which is why `rozmiar_` must stay as the constructor set it.
MapowanyPlik::~MapowanyPlik() { ::munmap(const_cast<std::uint8_t*>(dane_), rozmiar_); }

#endif

}  // namespace wira::plik_plaski

// Durable files of the data directory: written whole or not at all, and
// readable only by the user where the platform allows it. The one place of
// the history that knows which system it runs on (plik_atomowy.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wira::historia {

// Writes `tresc` to `plik` atomically: a temporary file beside it, flushed to
// disk, then renamed over `plik` (and the directory flushed on POSIX). On POSIX
// the file has mode 0600; on Windows it inherits the user-only ACL of the
// per-user data folder. nullopt on success; otherwise the reason, in Polish
// ("brak miejsca na dysku", "brak uprawnień do zapisu", ...), and `plik` is
// left as it was.
std::optional<std::string> zapisz_atomowo(const std::filesystem::path& plik, std::string_view tresc);

// Whether `nazwa` is the name of a temporary file of zapisz_atomowo
// ("<file>.tmp-<pid>-<n>", e.g. "indeks.json.tmp-4242-7"), one a process that
// ended mid-write may have left.
bool tymczasowy_zapisu(std::string_view nazwa);

// Creates `katalog` with any missing parents; one it creates itself is
// user-only (0700) on POSIX. nullopt when it exists as a directory afterwards;
// otherwise the reason, as above.
std::optional<std::string> utworz_katalog(const std::filesystem::path& katalog);

// The whole file; nullopt when it is missing or cannot be read.
std::optional<std::string> przeczytaj_plik(const std::filesystem::path& plik);

// A file's size and its first and last bytes, read through one opening.
struct KoncePliku {
  std::uintmax_t rozmiar = 0;
  std::string poczatek;  // the first min(poczatek, rozmiar) bytes
  std::string koniec;    // the last min(koniec, rozmiar) bytes
};
// nullopt when the file is missing or cannot be read.
std::optional<KoncePliku> przeczytaj_konce(const std::filesystem::path& plik, std::size_t poczatek,
                                           std::size_t koniec);

}  // namespace wira::historia

// The imported days in the data directory: one index file per day,
// YYYYMMDD.idx, their entries for the page and the API, and the pruning that
// keeps the newest few. Reading is defensive: a damaged file is skipped.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace wira::plik_plaski {

// Days kept on disk after an import.
inline constexpr std::size_t DNI_ZACHOWANE = 2;

struct DzienPliku {
  std::string data;  // YYYY-MM-DD
  std::uint64_t czynni = 0;
  std::uint64_t zwolnieni = 0;
  std::uint64_t maski = 0;
  std::string sha512;         // of the day's JSON, lower-case hex, or empty
  std::uint64_t rozmiar = 0;  // bytes on disk
};

// {"data", "czynni", "zwolnieni", "maski", "sha512", "rozmiar"} in this order.
nlohmann::ordered_json dzien_json(const DzienPliku& d);

// "YYYYMMDD" <-> "YYYY-MM-DD"; empty when the text is not a date of that form.
std::string data_iso(std::string_view rrrrmmdd);
std::string data_zwarta(std::string_view iso);

// The index file of day `rrrrmmdd` in `katalog`.
std::filesystem::path sciezka_dnia(const std::filesystem::path& katalog, std::string_view rrrrmmdd);

// The entry of one day, when its index is present and sound.
std::optional<DzienPliku> dzien(const std::filesystem::path& katalog, std::string_view rrrrmmdd);

// Every sound day in `katalog`, newest first; a missing directory gives none.
std::vector<DzienPliku> lista_dni(const std::filesystem::path& katalog);

// A temporary file of the data directory untouched this long was left by a
// process that ended mid-write: every writer touches its file as it goes.
inline constexpr std::chrono::hours WIEK_PORZUCONEGO_PLIKU{1};

// Removes all but the newest `zostaw` days and `chroniony` (the day just
// imported, even when older), and abandoned temporary files of imports.
void usun_stare(const std::filesystem::path& katalog, std::size_t zostaw = DNI_ZACHOWANE,
                std::string_view chroniony = {});

// At start-up: removes from `katalog` only what the program wrote there and
// no longer uses: index files named after no calendar day ("20261399.idx"),
// day indexes that are damaged or cut off, and abandoned temporary files of
// imports (".import-*.tmp", see WIEK_PORZUCONEGO_PLIKU). Other files stay.
void usun_niepoprawne(const std::filesystem::path& katalog);

}  // namespace wira::plik_plaski

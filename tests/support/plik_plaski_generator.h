// Day files of the flat file for tests and benchmarks: real hash chains for
// the pairs a test needs, random hashes around them, masks; written as the
// JSON and as the .7z archive the ministry publishes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wira::test {

struct ParaDnia {
  std::string nip;
  std::string konto;       // empty for a NIP alone; a mask candidate for a virtual account
  bool zwolniony = false;  // on the exempt list instead of the active one
};

struct OpisDniaTestowego {
  std::string data = "20261221";  // YYYYMMDD
  int rundy = 5000;
  std::vector<ParaDnia> pary;
  std::vector<std::string> maski;
  std::size_t losowe_czynni = 200;
  std::size_t losowe_zwolnieni = 50;
  std::uint64_t ziarno = 1;
};

// The hex hash of a pair, computed here on its own (not by the program).
std::string skrot_hex(const std::string& data, const std::string& nip, const std::string& konto, int rundy);

// Writes the day's JSON to `plik`, streamed (a full-size day never sits in
// memory as text); returns its SHA-512 in hex.
std::string zapisz_dzien_json(const OpisDniaTestowego& opis, const std::filesystem::path& plik);

// Packs `json` as YYYYMMDD.json (the name of `json`) into a 7z archive with a
// YYYYMMDD.json.sha512sum holding `sha512` (none when nullopt).
// `poziom` is the LZMA level (1 is quick, for large files).
void zapisz_7z(const std::filesystem::path& json, const std::optional<std::string>& sha512,
               const std::filesystem::path& archiwum, int poziom = 1);

// Writes `przed`, then `odstepy` blanks (spaces, tabs and line ends), then `po`
// to `plik`, in pieces: the blanks never sit in memory.
void zapisz_z_odstepami(const std::filesystem::path& plik, const std::string& przed, std::uint64_t odstepy,
                        const std::string& po);

// The same text as the only member `nazwa` of a 7z archive, its size declared
// in the archive's header as 7-Zip declares it; no .sha512sum.
void zapisz_7z_z_odstepami(const std::filesystem::path& archiwum, const std::string& nazwa,
                           const std::string& przed, std::uint64_t odstepy, const std::string& po);

// A 7z archive whose header declares one member `nazwa` of `rozmiar` bytes,
// stored; its data are a hole in the file, so that a huge member costs no disk
// and no time to make (read, they are zero bytes).
void zapisz_7z_zapowiadajace(const std::filesystem::path& archiwum, const std::string& nazwa,
                             std::uint64_t rozmiar);

// `liczba` masks in distinct banks (several to a bank, as in the real file),
// shaped like "XX10100055YYYXXXXXXXXXXXXX".
std::vector<std::string> losowe_maski(std::size_t liczba, std::size_t banki, std::uint64_t ziarno);

}  // namespace wira::test

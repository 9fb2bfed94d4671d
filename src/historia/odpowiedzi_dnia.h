// The day's register answers kept across restarts: owner-search records and
// NIP–account answers fetched on one calendar day, in one file per day
// (<katalog>/<YYYY-MM-DD>.json), each under the date it was asked about.
// Records without a request id and empty check answers are not kept: they are
// no proof of a check and are asked again; a file that holds one is damaged.
// Thread-safe: one mutex guards the day's answers, another serialises the
// writes of the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "register/rekordy.h"

namespace wira::historia {

inline constexpr const char* NAZWA_KATALOGU_ODPOWIEDZI = "odpowiedzi_dnia";

// At most this many of each are read back from a day's file, so that an odd
// file cannot fill the memory at start-up: a day's quota of the register
// gives about 3,000 records (100 searches of 30 accounts) and 5,000 checks.
inline constexpr std::size_t MAX_REKORDOW_DNIA = 100'000;
inline constexpr std::size_t MAX_SPRAWDZEN_DNIA = 100'000;

class OdpowiedziDnia {
 public:
  using KluczRekordu = std::pair<std::string, std::string>;                    // account, date asked about
  using KluczSprawdzenia = std::tuple<std::string, std::string, std::string>;  // NIP, account, date
  struct Dzien {
    std::map<KluczRekordu, RekordWykazu> rekordy;
    std::map<KluczSprawdzenia, std::string> sprawdzenia;
  };

  // `dzis` gives the calendar day (YYYY-MM-DD) the answers are fetched on; it
  // is asked at start-up and at every store.
  OdpowiedziDnia(std::filesystem::path katalog, std::function<std::string()> dzis);

  // Start-up: removes the files of earlier days and gives the answers kept
  // today, read as a stream. A damaged file is reported with one line on
  // stderr and its answers are not used; beyond MAX_REKORDOW_DNIA records or
  // MAX_SPRAWDZEN_DNIA checks the rest are left out, also with a line.
  Dzien wczytaj();

  // Keeps the records of one answered search batch asked about `data`.
  void dodaj_rekordy(const std::string& data,
                     const std::vector<std::pair<std::string, RekordWykazu>>& rekordy);
  // Keeps one answered NIP check.
  void dodaj_sprawdzenie(const std::string& nip, const std::string& nrb, const std::string& data,
                         const std::string& odpowiedz);

 private:
  // Called with mutex_ held: the answers of `dzien`, started afresh on a new day.
  Dzien& dzien_(const std::string& dzien);
  void zapisz(const std::string& dzien, Dzien kopia, unsigned long long wersja);

  std::filesystem::path katalog_;
  std::function<std::string()> dzis_;
  std::mutex mutex_;
  std::string biezacy_dzien_;
  Dzien biezacy_;
  unsigned long long wersja_ = 0;
  std::mutex mutex_zapisu_;
  unsigned long long zapisana_wersja_ = 0;
};

}  // namespace wira::historia

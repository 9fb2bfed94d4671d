// Downloading a day's archive from the ministry (or another base address, for
// tests and mirrors), with the register's TLS rules: https only, redirects only
// to https, the certificate and host name always checked (against a given CA
// bundle on Linux, the Windows store and the system's proxy on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "wynik.h"

namespace wira::plik_plaski {

// The archive's address for day `rrrrmmdd`: the base (Srodowisko's
// adres_pliku_plaskiego, a "/" added when missing) followed by YYYYMMDD.7z.
std::string adres_archiwum(std::string_view baza, std::string_view rrrrmmdd);

// What both platforms' downloads share: their User-Agent and how many redirects
// they follow (only to https); the time limits are the register's (UstawieniaApi).
inline constexpr const char* AGENT_POBIERANIA = "WIRA-Kontrolka/1.0";
inline constexpr int MAKS_PRZEKIEROWAN = 5;

// Bytes received and the whole size (0 while unknown).
using PostepPobierania = std::function<void(std::uint64_t bajty, std::uint64_t razem)>;

// Downloads `adres` into `plik`. Fails with the user's text on a refused
// address, a failed connection, an HTTP error (404: the day is not published
// yet), a cut-off transfer or a file that cannot be written; `plik` is then removed.
// `plik_ca`: the CA bundle on Linux (empty: the system's store); unused on Windows.
WynikOperacji pobierz_archiwum(const std::string& adres, const std::filesystem::path& plik,
                               std::string_view rrrrmmdd, const std::string& plik_ca,
                               const PostepPobierania& postep);

}  // namespace wira::plik_plaski

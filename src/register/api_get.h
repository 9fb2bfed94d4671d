// api_get: one GET request to the register over HTTPS (libcurl or WinHTTP), turned into
// either the parsed JSON body or exactly one error text. Safe to call from any
// number of threads at once; holds no lock while a request is in flight.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "limity.h"
#include "wynik.h"

namespace wira {

inline constexpr const char* NAGLOWEK_ACCEPT = "Accept: application/json";
inline constexpr const char* NAGLOWEK_USER_AGENT =
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0";

// Limits of one request. The defaults are the program's; tests shorten them.
struct UstawieniaApi {
  std::chrono::seconds limit_polaczenia{30};  // each attempt to connect, TLS set-up included
  std::chrono::seconds limit_ciszy{30};       // longest wait without a byte (below 1 byte/s)
  int max_przekierowan = 10;
  std::size_t max_odpowiedzi = MAX_ODPOWIEDZ_API;  // body bytes; more ends the request while receiving
  // Named in "brak polaczenia z <host> (...)"; empty: the request's own host.
  std::string host_rejestru;
  // The CA bundle that replaces the system's store (Linux); empty: the store.
  std::string plik_ca;
};

// Sends GET `url` (https only; a redirect 301/302/303/307/308 to https is
// followed). Certificates are verified against the system's store (on Linux
// against plik_ca instead when that is set). A failure has the kind
// RodzajBledu::limit_dzienny when the register says the daily quota is spent. A body (of any status) above
// max_odpowiedzi is a failure, stopped as soon as it passes. Never throws for
// network, HTTP or body failures.
Wynik<nlohmann::json> api_get(const std::string& url);
Wynik<nlohmann::json> api_get(const std::string& url, const UstawieniaApi& ustawienia);

// Whether `status` is one of the redirects followed: 301, 302, 303, 307, 308.
bool przekierowujacy(long status);

}  // namespace wira

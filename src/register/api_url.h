// The register's base address (Srodowisko::api_url), the request settings
// derived from it, and the pieces of URLs built from it.
#pragma once

#include <string>
#include <string_view>

#include "register/api_get.h"
#include "srodowisko.h"

namespace wira {

// The host name of `api_url`, as it appears in "brak polaczenia z <host> (...)";
// the whole address when it has no host.
std::string host_api(const std::string& api_url);

// The requests' settings for the register at `api_url`: the program's limits,
// its host named in failures to connect, and the CA bundle `plik_ca`.
UstawieniaApi ustawienia_rejestru(const std::string& api_url, std::string plik_ca);

// The host a failure to connect names for a request to `url` sent with `u`.
std::string host_braku_polaczenia(const std::string& url, const UstawieniaApi& u);

// The host part of an absolute URL; empty when it has none or cannot be parsed.
std::string host_z_url(const std::string& url);

// RFC 3986 percent-encoding of a query value: every byte except A–Z, a–z, 0–9
// and - . _ ~ becomes %XX with upper-case hex digits.
std::string koduj_wartosc(std::string_view wartosc);

}  // namespace wira

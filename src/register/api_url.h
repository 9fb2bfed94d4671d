// The register's base address, API_URL, and the pieces of URLs built from it.
#pragma once

#include <string>
#include <string_view>

namespace wira {

inline constexpr std::string_view API_URL_DOMYSLNY = "https://wykazpodatnikowvat.mf.gov.pl/api";

// API_URL: WIRA_API_URL when set and not empty (trailing slashes dropped), else
// the production address. Read once, on first use; the same for the whole process.
const std::string& API_URL();

// The host name of API_URL, as it appears in "brak polaczenia z <host> (...)".
const std::string& host_api();

// The host part of an absolute URL; empty when it has none or cannot be parsed.
std::string host_z_url(const std::string& url);

// RFC 3986 percent-encoding of a query value: every byte except A–Z, a–z, 0–9
// and - . _ ~ becomes %XX with upper-case hex digits.
std::string koduj_wartosc(std::string_view wartosc);

}  // namespace wira

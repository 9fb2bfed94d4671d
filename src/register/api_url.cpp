// API_URL from the environment, host extraction, and query-value encoding.
#include "register/api_url.h"

#include <stdlib.h>

#include "register/transport.h"

namespace wira {
namespace {

std::string adres_ze_srodowiska() {
  const char* z_srodowiska = getenv("WIRA_API_URL");
  std::string adres = z_srodowiska && *z_srodowiska ? z_srodowiska : std::string(API_URL_DOMYSLNY);
  // Request paths begin with a slash, so the base must not end with one.
  while (adres.size() > 1 && adres.back() == '/') adres.pop_back();
  return adres;
}

bool nie_zastrzezony(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

const std::string& API_URL() {
  static const std::string adres = adres_ze_srodowiska();
  return adres;
}

const std::string& host_api() {
  static const std::string host = [] {
    std::string h = host_z_url(API_URL());
    return h.empty() ? API_URL() : h;
  }();
  return host;
}

std::string host_z_url(const std::string& url) { return rozloz_url(url).host; }

std::string koduj_wartosc(std::string_view wartosc) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string wynik;
  wynik.reserve(wartosc.size());
  for (unsigned char c : wartosc) {
    if (nie_zastrzezony(c)) {
      wynik.push_back(static_cast<char>(c));
    } else {
      wynik.push_back('%');
      wynik.push_back(HEX[c >> 4]);
      wynik.push_back(HEX[c & 0xF]);
    }
  }
  return wynik;
}

}  // namespace wira

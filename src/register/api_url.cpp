// The register's host and request settings, host extraction, and query-value encoding.
#include "register/api_url.h"

#include <utility>

#include "register/transport.h"

namespace wira {
namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale, as isalnum's would.
bool nie_zastrzezony(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string host_api(const std::string& api_url) {
  std::string h = host_z_url(api_url);
  // An address that does not parse also ends up here, so the result is empty only when `api_url`
  // itself is empty.
  return h.empty() ? api_url : h;
}

UstawieniaApi ustawienia_rejestru(const std::string& api_url, std::string plik_ca) {
  UstawieniaApi u;
  u.host_rejestru = host_api(api_url);
  u.plik_ca = std::move(plik_ca);
  return u;
}

std::string host_braku_polaczenia(const std::string& url, const UstawieniaApi& u) {
  return u.host_rejestru.empty() ? host_z_url(url) : u.host_rejestru;
}

std::string host_z_url(const std::string& url) { return rozloz_url(url).host; }

std::string koduj_wartosc(std::string_view wartosc) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string wynik;
  wynik.reserve(wartosc.size());
  // The unsigned type keeps c >> 4 within 0–15 for bytes above 0x7F; a negative char would index
  // outside HEX. The two UTF-8 bytes of "ą", C4 and 85, become "%C4%85".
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

// The environment's variables turned into the record, defaults and empty values included.
#include "srodowisko.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace wira {
namespace {

// The variable's value when it is set and not empty.
std::optional<std::string> niepusta(const ZmiennaSrodowiska& zmienna, const char* nazwa) {
  std::optional<std::string> wartosc = zmienna(nazwa);
  if (wartosc && wartosc->empty()) return std::nullopt;
  return wartosc;
}

// Stops at one character, so "/" stays while "api//" becomes "api".
std::string bez_koncowych_ukosnikow(std::string adres) {
  while (adres.size() > 1 && adres.back() == '/') adres.pop_back();
  return adres;
}

}  // namespace

// The standard lets hardware_concurrency return 0 when the count is unknown.
std::size_t liczba_rdzeni() { return std::max(1u, std::thread::hardware_concurrency()); }

Srodowisko srodowisko_z(const ZmiennaSrodowiska& zmienna) {
  Srodowisko s;
  // The text itself is not read: even "0" turns this on.
  s.demo = niepusta(zmienna, "WIRA_MOCK").has_value();
  if (auto adres = niepusta(zmienna, "WIRA_API_URL")) s.api_url = std::move(*adres);
  // Runs after the override, so the default and a given address are trimmed alike.
  s.api_url = bez_koncowych_ukosnikow(std::move(s.api_url));
  if (auto adres = niepusta(zmienna, "WIRA_PLIK_PLASKI_URL")) s.adres_pliku_plaskiego = std::move(*adres);
  s.plik_ca = niepusta(zmienna, "SSL_CERT_FILE").value_or("");
  s.dzien = niepusta(zmienna, "WIRA_DZIS").value_or("");
  return s;
}

std::optional<std::string> zmienna_procesu(const char* nazwa) {
  const char* wartosc = std::getenv(nazwa);
  // Building a std::string from a null pointer is undefined; a variable set to nothing still
  // passes here as an empty string, which niepusta then drops.
  if (!wartosc) return std::nullopt;
  return std::string(wartosc);
}

}  // namespace wira

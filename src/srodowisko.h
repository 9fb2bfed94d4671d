// Srodowisko: everything the program takes from its environment, read once at
// start-up into one record that the context carries; each part is given the
// members it needs, never the variables themselves. Tests build their own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wira {

inline constexpr std::string_view API_URL_DOMYSLNY = "https://wykazpodatnikowvat.mf.gov.pl/api";
inline constexpr std::string_view ADRES_PLIKU_PLASKIEGO_DOMYSLNY =
    "https://wykazpodatnikowvat.mf.gov.pl/plikplaski/";

// The machine's cores, at least 1.
std::size_t liczba_rdzeni();

// The defaults are what the program has in an empty environment.
struct Srodowisko {
  // WIRA_MOCK not empty: the built-in demo register answers.
  bool demo = false;
  // WIRA_API_URL, the register's base address, without trailing slashes
  // (request paths begin with one); the production address when unset or empty.
  std::string api_url{API_URL_DOMYSLNY};
  // WIRA_PLIK_PLASKI_URL, where the flat file's archives are; the ministry's
  // when unset or empty.
  std::string adres_pliku_plaskiego{ADRES_PLIKU_PLASKIEGO_DOMYSLNY};
  // SSL_CERT_FILE: the CA bundle that replaces the system's store (Linux);
  // empty: the store.
  std::string plik_ca;
  // WIRA_DZIS (YYYY-MM-DD): the calendar day of the kept register answers, so
  // that tests can play a second day without touching the clock; empty: today.
  std::string dzien;
  // Root of the data directory: LOCALAPPDATA, else the user's home folder, as
  // the platform layer finds it; nullopt when neither is known.
  std::optional<std::filesystem::path> korzen_danych;
  // Threads of a verification run's parallel steps.
  std::size_t watki = liczba_rdzeni();
};

// A variable's value; nullopt when it is not set.
using ZmiennaSrodowiska = std::function<std::optional<std::string>(const char* nazwa)>;

// The record from the variables `zmienna` gives; an empty value counts as an
// unset one. `korzen_danych` stays nullopt: the platform layer reads that one.
Srodowisko srodowisko_z(const ZmiennaSrodowiska& zmienna);

// A variable of this process's environment.
std::optional<std::string> zmienna_procesu(const char* nazwa);

}  // namespace wira

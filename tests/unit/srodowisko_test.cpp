// The environment read at start-up: each variable set, unset or empty, and the
// member of the record it fills, with its default.
#include "srodowisko.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace wira {
namespace {

// Looks names up in `zmienne`; a name not there is unset.
ZmiennaSrodowiska z_mapy(std::map<std::string, std::string> zmienne) {
  // The lambda owns the map, so the lookup stays valid after this function's parameter is gone.
  return [zmienne = std::move(zmienne)](const char* nazwa) -> std::optional<std::string> {
    const auto it = zmienne.find(nazwa);
    // Unset gives nullopt, while a name mapped to "" gives an engaged, empty string; the table
    // below needs the two cases kept apart.
    if (it == zmienne.end()) return std::nullopt;
    return it->second;
  };
}

// The record's members as text, so that one table covers them all.
std::map<std::string, std::string> czlonki(const Srodowisko& s) {
  // `korzen_danych` and `watki` are not in this map, so comparisons through it say nothing about
  // them; the defaults test checks both directly. A new member is compared only once it is added
  // here.
  return {{"demo", s.demo ? "tak" : "nie"},
          {"api_url", s.api_url},
          {"adres_pliku_plaskiego", s.adres_pliku_plaskiego},
          {"plik_ca", s.plik_ca},
          {"dzien", s.dzien}};
}

TEST(Srodowisko, EachVariableSetUnsetOrEmpty) {
  // Expected defaults come from the constants, so these rows follow a changed constant.
  const std::string api = std::string(API_URL_DOMYSLNY), plaski = std::string(ADRES_PLIKU_PLASKIEGO_DOMYSLNY);
  struct Przypadek {
    const char* zmienna;
    std::optional<std::string> wartosc;  // nullopt: unset
    const char* czlonek;
    std::string oczekiwane;
  };
  const Przypadek przypadki[] = {
      {"WIRA_MOCK", "1", "demo", "tak"},
      {"WIRA_MOCK", "0", "demo", "tak"},  // any text but the empty one
      {"WIRA_MOCK", "", "demo", "nie"},
      {"WIRA_MOCK", std::nullopt, "demo", "nie"},
      {"WIRA_API_URL", "https://localhost:8443/api", "api_url", "https://localhost:8443/api"},
      {"WIRA_API_URL", "https://localhost:8443/api//", "api_url", "https://localhost:8443/api"},
      {"WIRA_API_URL", "/", "api_url", "/"},
      {"WIRA_API_URL", "", "api_url", api},
      {"WIRA_API_URL", std::nullopt, "api_url", api},
      {"WIRA_PLIK_PLASKI_URL", "https://lustro.test/pp", "adres_pliku_plaskiego", "https://lustro.test/pp"},
      {"WIRA_PLIK_PLASKI_URL", "", "adres_pliku_plaskiego", plaski},
      {"WIRA_PLIK_PLASKI_URL", std::nullopt, "adres_pliku_plaskiego", plaski},
      {"SSL_CERT_FILE", "/tmp/ca.pem", "plik_ca", "/tmp/ca.pem"},
      {"SSL_CERT_FILE", "", "plik_ca", ""},
      {"SSL_CERT_FILE", std::nullopt, "plik_ca", ""},
      {"WIRA_DZIS", "2026-12-20", "dzien", "2026-12-20"},
      {"WIRA_DZIS", "", "dzien", ""},
      {"WIRA_DZIS", std::nullopt, "dzien", ""},
  };
  // Baseline for every row. Comparing whole maps, not one member, also catches a variable that
  // spills into a member it should not touch.
  const std::map<std::string, std::string> domyslne = czlonki(srodowisko_z(z_mapy({})));
  for (const Przypadek& p : przypadki) {
    std::map<std::string, std::string> zmienne;
    // An empty value is still stored; only nullopt leaves the name out of the environment.
    if (p.wartosc) zmienne[p.zmienna] = *p.wartosc;
    const std::string opis = std::string(p.zmienna) + "=" + p.wartosc.value_or("(unset)");
    std::map<std::string, std::string> oczekiwane = domyslne;
    // For WIRA_MOCK=0 this expects the baseline with `demo` turned to "tak" and the other four
    // members unchanged.
    oczekiwane[p.czlonek] = p.oczekiwane;
    EXPECT_EQ(czlonki(srodowisko_z(z_mapy(zmienne))), oczekiwane) << opis;
  }
}

TEST(Srodowisko, AnEmptyEnvironmentGivesTheDefaults) {
  const Srodowisko s = srodowisko_z(z_mapy({}));
  const Srodowisko domyslne;
  EXPECT_FALSE(s.demo);
  // Both addresses are spelled out here, so an accidental change of a default constant fails this
  // test even though the table above would accept it.
  EXPECT_EQ(s.api_url, "https://wykazpodatnikowvat.mf.gov.pl/api");
  EXPECT_EQ(s.adres_pliku_plaskiego, "https://wykazpodatnikowvat.mf.gov.pl/plikplaski/");
  EXPECT_EQ(czlonki(s), czlonki(domyslne));
  EXPECT_FALSE(s.korzen_danych.has_value());  // the platform layer's to fill
  EXPECT_EQ(s.watki, liczba_rdzeni());
  EXPECT_GE(s.watki, 1u);
}

TEST(Srodowisko, TheProcessVariablesAreReadAsTheyAre) {
  // Relies on nobody setting this name in the environment that runs the tests.
  EXPECT_EQ(zmienna_procesu("WIRA_ZMIENNA_KTOREJ_NIE_MA"), std::nullopt);
  const char* path = std::getenv("PATH");
  // Must stop the test on null, because building a std::string from a null pointer below is
  // undefined.
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(zmienna_procesu("PATH"), std::string(path));
}

}  // namespace
}  // namespace wira

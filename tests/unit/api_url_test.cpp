// The register's base address, the request settings derived from it, and the
// pieces of URLs built from it.
#include "register/api_url.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

TEST(ApiUrl, HostAndQueryValueEncoding) {
  EXPECT_EQ(host_z_url("https://wykazpodatnikowvat.mf.gov.pl/api"), "wykazpodatnikowvat.mf.gov.pl");
  EXPECT_EQ(host_z_url("https://127.0.0.1:8443/api"), "127.0.0.1");
  EXPECT_EQ(host_z_url("nie adres"), "");
  EXPECT_EQ(koduj_wartosc("2026-01-02"), "2026-01-02");
  EXPECT_EQ(koduj_wartosc("2026 01&02"), "2026%2001%2602");
  EXPECT_EQ(koduj_wartosc("a.b_c~d/e?f=g+h"), "a.b_c~d%2Fe%3Ff%3Dg%2Bh");
  EXPECT_EQ(koduj_wartosc("\xC5\x82"), "%C5%82");
}

TEST(ApiUrl, TheRegistersSettingsNameItsHostAndCarryTheCaFile) {
  const struct {
    std::string api_url, host;
  } przypadki[] = {
      {std::string(API_URL_DOMYSLNY), "wykazpodatnikowvat.mf.gov.pl"},
      {"https://localhost:8443/api", "localhost"},
      {"nie adres", "nie adres"},  // no host: the whole address
  };
  for (const auto& p : przypadki) {
    const UstawieniaApi u = ustawienia_rejestru(p.api_url, "/tmp/ca.pem");
    EXPECT_EQ(u.host_rejestru, p.host) << p.api_url;
    EXPECT_EQ(u.plik_ca, "/tmp/ca.pem") << p.api_url;
    EXPECT_EQ(host_braku_polaczenia("https://inny.test/x", u), p.host) << p.api_url;
    // The limits stay the program's.
    EXPECT_EQ(u.limit_polaczenia, UstawieniaApi{}.limit_polaczenia) << p.api_url;
    EXPECT_EQ(u.max_odpowiedzi, UstawieniaApi{}.max_odpowiedzi) << p.api_url;
  }
  // Settings of no register name the request's own host.
  EXPECT_EQ(host_braku_polaczenia("https://127.0.0.1:9/api/a", UstawieniaApi{}), "127.0.0.1");
}

}  // namespace
}  // namespace wira

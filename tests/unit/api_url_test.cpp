// The register's base address and the pieces of URLs built from it.
#include "register/api_url.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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

TEST(ApiUrl, DefaultOrFromTheEnvironment) {
  // Read once per process; either the default or WIRA_API_URL without a trailing slash.
  const char* z_srodowiska = getenv("WIRA_API_URL");
  if (!z_srodowiska || !*z_srodowiska) {
    EXPECT_EQ(API_URL(), "https://wykazpodatnikowvat.mf.gov.pl/api");
  }
  EXPECT_NE(API_URL().back(), '/');
  EXPECT_FALSE(host_api().empty());
}

}  // namespace
}  // namespace wira

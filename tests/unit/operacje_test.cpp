// The demo operations, and how the live ones reach the register the environment names.
#include "register/operacje.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

#include "support/tekst_bledu.h"

namespace wira {
namespace {

TEST(Operacje, DemoOperationsNeverReachTheNetwork) {
  const OperacjeRejestru o = operacje_demo();
  EXPECT_TRUE(o.demo);
  const auto start = std::chrono::steady_clock::now();
  o.pauza(5.0);  // the pause after a NIP check does nothing in demo mode
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(o.sprawdz_nip_konto("5250001121", "38101010100000001234567890", "").wartosc(), "TAK");
  const WynikWyszukiwania w = o.pobierz_wlascicieli({"05102030400000009876543210"}, "", {});
  EXPECT_EQ(w.rekordy.at("05102030400000009876543210").request_id, "DEMO-543210");
  const StanLicznika licznik = o.licznik();
  EXPECT_EQ(licznik.zapytania + licznik.checki + licznik.konta + licznik.z_cache, 0);
  EXPECT_FALSE(licznik.limit_wyczerpany);
}

// A loopback port on which nothing listens: bound, then closed.
unsigned short port_bez_serwera() {
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

TEST(Operacje, LiveConnectionTakesTheAddressOfTheEnvironmentAndNamesItsHost) {
  Srodowisko s;
  s.api_url = "https://rejestr.test:8443/api";
  const LaczeRejestru lacze = lacze_na_zywo(s);
  EXPECT_EQ(lacze.api_url, "https://rejestr.test:8443/api");
  EXPECT_FALSE(lacze.czekaj);  // real pauses
  // A request that reaches nobody names the register's host, not the request's.
  const Wynik<nlohmann::json> w =
      lacze.pobierz("https://127.0.0.1:" + std::to_string(port_bez_serwera()) + "/api/a");
  const std::string tekst = test::tekst_bledu(w);
  EXPECT_TRUE(tekst.starts_with("brak polaczenia z rejestr.test (")) << tekst;
}

}  // namespace
}  // namespace wira

// The WinHTTP session helper alone: URLs cracked as requests take them, the
// wide-text round trip, and a request that reaches no server.
#include "register/sesja_winhttp.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <optional>
#include <string>

namespace wira::winhttp {
namespace {

// Checks URL splitting and text conversion by value, then sends one real request to a local port
// where nothing listens.
TEST(SesjaWinHttp, CracksUrlsAsTheRequestTakesThem) {
  struct Przypadek {
    const wchar_t* url;
    bool https;
    const wchar_t* host;
    INTERNET_PORT port;
    const wchar_t* sciezka;
  };
  const Przypadek przypadki[] = {
      {L"https://localhost:8443/plikplaski/20261220.7z?x=1", true, L"localhost", 8443,
       L"/plikplaski/20261220.7z?x=1"},
      {L"https://wykazpodatnikowvat.mf.gov.pl", true, L"wykazpodatnikowvat.mf.gov.pl", 443, L"/"},
      {L"HTTPS://Example.org/a", true, L"Example.org", 443, L"/a"},
      {L"http://example.org/a", false, L"example.org", 80, L"/a"},
  };
  // A URL without a path gets "/", one without a port gets 443 or 80 from its scheme, the query
  // stays with the path, and the host keeps its letter case.
  for (const Przypadek& p : przypadki) {
    const std::optional<Adres> a = rozloz(p.url);
    ASSERT_TRUE(a.has_value()) << do_utf8(p.url);
    EXPECT_EQ(a->https, p.https) << do_utf8(p.url);
    EXPECT_EQ(a->host, p.host) << do_utf8(p.url);
    EXPECT_EQ(a->port, p.port) << do_utf8(p.url);
    EXPECT_EQ(a->sciezka, p.sciezka) << do_utf8(p.url);
  }
  EXPECT_FALSE(rozloz(L"nie adres").has_value());
}

TEST(SesjaWinHttp, WideTextRoundTrip) {
  const std::string tekst = "Zażółć gęślą jaźń 𝄞";
  const std::wstring w = z_utf8(tekst);
  // 17 letters and spaces besides the clef would give 18 characters, but the clef takes two 16-bit
  // units: 18 + 2 = 20.
  EXPECT_EQ(w.size(), 20u);  // the clef is a surrogate pair
  EXPECT_EQ(do_utf8(w), tekst);
  EXPECT_EQ(z_utf8(""), L"");
}

TEST(SesjaWinHttp, ARefusedConnectionIsUndeliveredAndNotSent) {
  boost::asio::io_context ioc;
  std::uint16_t port = 0;
  {
    // Port 0 lets the system choose a free port. The acceptor closes at the end of the block, so
    // the number is known but connections to it are refused.
    boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
    port = a.local_endpoint().port();
  }
  const std::wstring url = L"https://localhost:" + std::to_wstring(port) + L"/a";
  ZapytanieGet z;
  const std::optional<Porazka> p =
      z.wyslij(url, *rozloz(url), L"test", L"", {std::chrono::seconds(5), std::chrono::seconds(5)});
  ASSERT_TRUE(p.has_value());
  // The two flags are separate facts: the request did not arrive, and it was not even sent.
  EXPECT_TRUE(p->niedostarczone);
  EXPECT_FALSE(p->wyslane);
  EXPECT_TRUE(niedostarczone(p->kod));
  // rfind with position 0 tests only the prefix, leaving the error code after it open.
  EXPECT_EQ(opis(p->kod).rfind("serwer nie przyjmuje polaczenia, kod ", 0), 0u) << opis(p->kod);
}

}  // namespace
}  // namespace wira::winhttp

// api_get against the fake HTTPS register on loopback: headers as sent, error
// replies, bodies, redirects, certificates, time-outs and closed ports.
#include "register/api_get.h"

#include <gtest/gtest.h>

#include <thread>

#include "register/api_url.h"
#include "register/bledy_api.h"
#include "support/fake_register.h"
#include "support/tekst_bledu.h"

namespace wira {
namespace {

using test::FalszywyRejestr;
using test::OdpowiedzRejestru;

using test::tekst_bledu;

// Whether `w` failed for the register's spent daily quota.
bool limit_dzienny(const Wynik<nlohmann::json>& w) {
  // The kind is asked for only once the result is known to be a failure, so a success gives false.
  return !w.ok() && w.rodzaj() == RodzajBledu::limit_dzienny;
}

// The register's settings as the program makes them, trusting the fake register's CA.
UstawieniaApi zaufane() {
  // The default address supplies the host named in connection failures, while the requests
  // themselves go to the loopback URL passed to api_get. Because the two hosts differ, a text that
  // named the request's own host would not pass brak_polaczenia.
  return ustawienia_rejestru(std::string(API_URL_DOMYSLNY), FalszywyRejestr::plik_ca());
}

// A failure to connect, naming the register's host (not the request's).
bool brak_polaczenia(const std::string& blad) {
  const std::string poczatek = "brak polaczenia z " + host_api(std::string(API_URL_DOMYSLNY)) + " (";
  // The size check demands a reason of at least one character: the prefix followed directly by the
  // closing bracket is just one longer than the prefix and is refused.
  return blad.rfind(poczatek, 0) == 0 && blad.size() > poczatek.size() + 1 && blad.back() == ')';
}

// GoogleTest builds a new fixture for each test, so every test has its own register, and its
// counts of requests and connections begin at zero.
class ApiGet : public testing::Test {
 protected:
  FalszywyRejestr rejestr_;
};

TEST_F(ApiGet, SendsExactlyHostAcceptAndUserAgentOverHttp11) {
  // The reply must be queued before the call, because api_get returns only when the exchange is
  // over.
  rejestr_.dodaj(OdpowiedzRejestru::json(R"({"result": {"requestId": "abc"}})"));
  const Wynik<nlohmann::json> w =
      api_get(rejestr_.api_url() + "/search/bank-accounts/1,2?date=2026-01-02", zaufane());
  ASSERT_TRUE(w.ok()) << tekst_bledu(w);
  EXPECT_EQ((*w)["result"]["requestId"], "abc");
  EXPECT_FALSE(limit_dzienny(w));
  const auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].metoda, "GET");
  EXPECT_EQ(z[0].wersja, "HTTP/1.1");
  EXPECT_EQ(z[0].sciezka, "/api/search/bank-accounts/1,2");
  EXPECT_EQ(z[0].query, "date=2026-01-02");
  // The headers are compared as one ordered list, so an additional header, a missing one or a
  // changed order fails the test. The port belongs in Host because the fake register does not
  // listen on the default HTTPS port.
  const std::vector<std::pair<std::string, std::string>> oczekiwane = {
      {"Host", "127.0.0.1:" + std::to_string(rejestr_.port())},
      {"Accept", "application/json"},
      {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0"},
  };
  EXPECT_EQ(z[0].naglowki, oczekiwane);
}

TEST_F(ApiGet, EveryRequestOpensItsOwnConnection) {
  for (int i = 0; i < 3; ++i) {
    rejestr_.dodaj(OdpowiedzRejestru::json("{}"));
    EXPECT_TRUE(api_get(rejestr_.api_url() + "/x", zaufane()).ok());
  }
  // Three requests to the same host give three connections, which shows that none is kept open and
  // reused.
  EXPECT_EQ(rejestr_.liczba_polaczen(), 3u);
}

// The error table itself is blad_http's (bledy_api_test.cpp); here, that a
// final reply's status and body reach it and its kind comes back.
TEST_F(ApiGet, HttpErrorRepliesGoThroughTheErrorTable) {
  // A 400 can also mean the spent quota, as the WL-130 row shows, while WL-113 passes on the code
  // and message of its body. The byte order mark in the 503 row makes the JSON unreadable, so only
  // the status is left for the text.
  const struct {
    int status;
    std::string body;
    std::string tekst;
    bool limit;
  } przypadki[] = {
      {429, "<html>Too Many Requests</html>", TEKST_LIMITU, true},
      {400, R"({"code": "WL-130", "message": "Limit 30 kont przekroczony"})", TEKST_LIMITU, true},
      {400, R"({"code": "WL-113", "message": "Nieprawidłowa długość NIP."})",
       "WL-113 Nieprawidłowa długość NIP.", false},
      {404, "<html><body>Not Found</body></html>", "HTTP 404", false},
      {503, "\xEF\xBB\xBF{\"code\": \"WL-196\"}", "HTTP 503", false},
      {300, "{}", "HTTP 300", false},
  };
  for (const auto& p : przypadki) {
    rejestr_.dodaj(OdpowiedzRejestru::json(p.body, p.status));
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/check", zaufane());
    const std::string opis = std::to_string(p.status) + " " + p.body;
    EXPECT_FALSE(w.ok()) << opis;
    EXPECT_EQ(tekst_bledu(w), p.tekst) << opis;
    EXPECT_EQ(limit_dzienny(w), p.limit) << opis;
  }
}

// The quota is a property of one result and not a state of the client: after a 429 the next
// request must still go out and succeed.
TEST_F(ApiGet, QuotaKindComesWithItsFailureOnlyAndRequestsGoOn) {
  rejestr_.dodaj(OdpowiedzRejestru::json("", 429));
  const Wynik<nlohmann::json> limit = api_get(rejestr_.api_url() + "/a", zaufane());
  EXPECT_EQ(tekst_bledu(limit), TEKST_LIMITU);
  EXPECT_TRUE(limit_dzienny(limit));
  rejestr_.dodaj(OdpowiedzRejestru::json(R"({"result": null})"));
  const Wynik<nlohmann::json> potem = api_get(rejestr_.api_url() + "/b", zaufane());
  EXPECT_TRUE(potem.ok());
  EXPECT_FALSE(limit_dzienny(potem));
  // Both requests reached the register, so the second was not refused locally on the strength of
  // the first.
  EXPECT_EQ(rejestr_.liczba_zapytan(), 2u);
}

TEST_F(ApiGet, SuccessBodyMustBeStrictUtf8Json) {
  // Several of these look almost valid: JSON after a byte order mark, a string holding the first
  // byte of a two-byte UTF-8 sequence without its second, and two values in one body.
  const std::string zle[] = {
      "", "   ", "<html>ok</html>", "{\"a\": 1", "\xEF\xBB\xBF{}", "{\"a\": \"\xC5\"}", "{} {}"};
  for (const auto& body : zle) {
    rejestr_.dodaj(OdpowiedzRejestru::json(body));
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", zaufane());
    EXPECT_FALSE(w.ok()) << testing::PrintToString(body);
    // The reply did arrive, and with a success status, so the text may be neither that of a failed
    // connection nor that of an HTTP error.
    EXPECT_FALSE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
    EXPECT_EQ(tekst_bledu(w).rfind("HTTP ", 0), std::string::npos) << tekst_bledu(w);
  }
}

TEST_F(ApiGet, JsonNullAndOtherValuesAreSuccesses) {
  // A body of null is a success holding JSON null, so callers have to tell failure by ok() and not
  // by the value. Blanks around a value are accepted.
  for (const std::string body : {"null", " [] ", "\"x\"", "0", "{\"żółw\": true}"}) {
    rejestr_.dodaj(OdpowiedzRejestru::json(body, 200));
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", zaufane());
    ASSERT_TRUE(w.ok()) << body << ": " << tekst_bledu(w);
    EXPECT_EQ(*w, nlohmann::json::parse(body)) << body;
  }
  // Success is not tied to status 200: a 203 with a readable body passes too.
  rejestr_.dodaj(OdpowiedzRejestru::json("{}", 203));
  EXPECT_TRUE(api_get(rejestr_.api_url() + "/a", zaufane()).ok());
}

TEST_F(ApiGet, FollowsEachRedirectStatusToHttps) {
  for (int status : {301, 302, 303, 307, 308}) {
    // The register's list of requests grows through the whole loop, so this round's entries are
    // found relative to the count before it.
    const std::size_t przed = rejestr_.liczba_zapytan();
    // The two replies are taken in order: the redirect answers the first request, the JSON the one
    // that follows it. The Location here is a bare path, so it has to be resolved against the
    // address of the first request.
    rejestr_.dodaj(OdpowiedzRejestru::przekierowanie(status, "/api/nowe?date=x"));
    rejestr_.dodaj(OdpowiedzRejestru::json(R"({"gdzie": "nowe"})"));
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/stare", zaufane());
    ASSERT_TRUE(w.ok()) << status << ": " << tekst_bledu(w);
    EXPECT_EQ((*w)["gdzie"], "nowe");
    const auto z = rejestr_.zapytania();
    ASSERT_EQ(z.size(), przed + 2);
    EXPECT_EQ(z[przed + 1].cel, "/api/nowe?date=x");
    EXPECT_EQ(z[przed + 1].metoda, "GET");
  }
  // Five statuses with two requests each make 10 connections: a followed redirect opens a new one
  // even though the host is the same.
  EXPECT_EQ(rejestr_.liczba_polaczen(), 10u);
}

// Here the Location is an absolute https address. The 302 leaves no trace in the result: the text
// comes from the code and message of the 400 that ends the chain.
TEST_F(ApiGet, RedirectFinalStatusDecides) {
  rejestr_.dodaj(OdpowiedzRejestru::przekierowanie(302, rejestr_.adres() + "/api/b"));
  rejestr_.dodaj(OdpowiedzRejestru::json(R"({"code": "WL-103", "message": "Data z przyszłości"})", 400));
  EXPECT_EQ(tekst_bledu(api_get(rejestr_.api_url() + "/a", zaufane())), "WL-103 Data z przyszłości");
}

TEST_F(ApiGet, RedirectsOnlyToHttpsAndNotForever) {
  // The target is the same port under plain http. The count of one request below shows that it was
  // never fetched.
  rejestr_.dodaj(
      OdpowiedzRejestru::przekierowanie(302, "http://127.0.0.1:" + std::to_string(rejestr_.port()) + "/api"));
  const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", zaufane());
  EXPECT_FALSE(w.ok());
  EXPECT_NE(tekst_bledu(w).find("https"), std::string::npos) << tekst_bledu(w);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 1u);

  // From here on every request is answered with a redirect back to the same path, a loop that only
  // the client's own limit can end.
  rejestr_.domyslnie(
      [](const test::ZapytanieRejestru&) { return OdpowiedzRejestru::przekierowanie(307, "/api/a"); });
  UstawieniaApi u = zaufane();
  u.max_przekierowan = 3;
  const Wynik<nlohmann::json> petla = api_get(rejestr_.api_url() + "/a", u);
  EXPECT_FALSE(petla.ok());
  // One request from the first half of the test, then the initial one of the loop and the three
  // redirects that max_przekierowan allows: 1 + 4.
  EXPECT_EQ(rejestr_.liczba_zapytan(), 1u + 4u);
}

// With no address to follow, the 302 is taken as the final reply, and its empty body leaves only
// the status for the text.
TEST_F(ApiGet, RedirectWithoutLocationIsAnHttpError) {
  OdpowiedzRejestru o = OdpowiedzRejestru::json("", 302);
  rejestr_.dodaj(o);
  EXPECT_EQ(tekst_bledu(api_get(rejestr_.api_url() + "/a", zaufane())), "HTTP 302");
}

// Failures after the request arrived are not "brak polaczenia": they have their own text.
TEST_F(ApiGet, BodyBrokenOffOrSilentMidwayFailsWithItsOwnText) {
  OdpowiedzRejestru zerwana = OdpowiedzRejestru::json(R"({"result": {"requestId": "abcdefghij"}})");
  // The status and headers arrive whole; the body stops after 10 bytes and the connection is
  // closed, so the client has a success status but incomplete JSON.
  zerwana.przerwa_po_bajtach = 10;
  zerwana.zerwij = true;
  OdpowiedzRejestru cicha = OdpowiedzRejestru::json(R"({"result": {}})");
  cicha.przerwa_po_bajtach = 5;
  // curl averages the speed over the last few seconds, so the silence must outlast that window.
  cicha.przestoj = std::chrono::milliseconds(20000);
  // The silence limit is cut to one second, so that the 20 s pause ends in a failure long before
  // the register would go on.
  UstawieniaApi krotka_cisza = zaufane();
  krotka_cisza.limit_ciszy = std::chrono::seconds(1);
  const struct {
    std::string opis;
    OdpowiedzRejestru o;
    UstawieniaApi u = zaufane();
  } przypadki[] = {
      {"connection closed mid-body", zerwana, zaufane()},
      {"silence longer than the limit while reading", cicha, krotka_cisza},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    rejestr_.dodaj(c.o);
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", c.u);
    EXPECT_FALSE(w.ok());
    EXPECT_FALSE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
  }
}

// An error status decides the text even when its body cannot be read: such a
// body gives no text of its own, and a 429 is the spent quota all the same.
TEST_F(ApiGet, ErrorReplyWhoseBodyCannotBeReadIsStillThatError) {
  // Twelve bytes end the body right after {"code": "WL. Read whole, it would give "WL-190
  // Niepoprawny NIP.", so an expected "HTTP 503" shows that the fragment was not used.
  const auto zerwana = [](int status) {
    OdpowiedzRejestru o =
        OdpowiedzRejestru::json(R"({"code": "WL-190", "message": "Niepoprawny NIP."})", status);
    o.przerwa_po_bajtach = 12;
    o.zerwij = true;
    return o;
  };
  // The same fragment, but the connection stays open and silent, so it is the silence limit that
  // ends the reading.
  OdpowiedzRejestru cicha = zerwana(500);
  cicha.zerwij = false;
  cicha.przestoj = std::chrono::milliseconds(20000);
  // This body is valid JSON of 5000 bytes, 4998 letters and two quotes, five times the limit set
  // below. Size alone makes it unreadable.
  OdpowiedzRejestru za_duza = OdpowiedzRejestru::json("\"" + std::string(4998, 'x') + "\"", 500);
  UstawieniaApi u = zaufane();
  u.limit_ciszy = std::chrono::seconds(1);
  u.max_odpowiedzi = 1000;
  const struct {
    std::string opis;
    OdpowiedzRejestru o;
    std::string blad;
    bool limit;
  } przypadki[] = {
      {"503, connection closed mid-body", zerwana(503), "HTTP 503", false},
      {"429, connection closed mid-body", zerwana(429), TEKST_LIMITU, true},
      {"500, silent mid-body", cicha, "HTTP 500", false},
      {"500, body above the size limit", za_duza, "HTTP 500", false},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    rejestr_.dodaj(c.o);
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", u);
    EXPECT_EQ(tekst_bledu(w), c.blad);
    EXPECT_EQ(limit_dzienny(w), c.limit);
  }
}

// Each oversized body is followed by a long silence: only a client that stops
// at the limit, rather than reading on, gets the size failure.
TEST_F(ApiGet, BodyAboveTheSizeLimitFailsWhileItArrives) {
  UstawieniaApi u = zaufane();
  u.max_odpowiedzi = 1000;
  u.limit_ciszy = std::chrono::seconds(2);
  // The size includes the two quotes, so it must be at least 2 or the unsigned subtraction would
  // wrap around. The break comes after the last byte, and the 20 s pause is far beyond the 2 s
  // silence limit: a client that read on would fail with a different text.
  auto odpowiedz = [](std::size_t rozmiar, int status) {
    OdpowiedzRejestru o = OdpowiedzRejestru::json("\"" + std::string(rozmiar - 2, 'x') + "\"", status);
    o.przerwa_po_bajtach = rozmiar;
    o.przestoj = std::chrono::seconds(20);
    return o;
  };
  struct Przypadek {
    std::string opis;
    OdpowiedzRejestru o;
    bool ok;
  };
  // With no length announced, the client can find the excess only by counting the bytes as they
  // come in.
  OdpowiedzRejestru bez_dlugosci = odpowiedz(1001, 200);
  bez_dlugosci.bez_dlugosci = true;
  // The opposite case: the 100 bytes sent are well under the limit, so the refusal has to come
  // from the declared length alone.
  OdpowiedzRejestru zadeklarowana = odpowiedz(100, 200);
  zadeklarowana.deklarowana_dlugosc = std::size_t{1} << 30;
  OdpowiedzRejestru w_calosci = odpowiedz(1000, 200);
  // The one reply that must succeed has its break point removed, so that it is served whole.
  w_calosci.przerwa_po_bajtach.reset();
  const Przypadek PRZYPADKI[] = {
      {"exactly the limit", w_calosci, true},
      {"one byte more, Content-Length given", odpowiedz(1001, 200), false},
      {"one byte more, no Content-Length", bez_dlugosci, false},
      {"1 GB declared, 100 bytes sent", zadeklarowana, false},
  };
  for (const Przypadek& c : PRZYPADKI) {
    SCOPED_TRACE(c.opis);
    rejestr_.dodaj(c.o);
    const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", u);
    if (c.ok) {
      EXPECT_TRUE(w.ok()) << tekst_bledu(w);
    } else {
      // The text is a fixed one: it speaks of 64 MB even though this test lowers max_odpowiedzi to
      // 1000 bytes.
      EXPECT_EQ(tekst_bledu(w), "odpowiedz rejestru jest za duza (ponad 64 MB)");
    }
  }
}

// A wait of 1.2 s before the reply stays under the 3 s limit, so a slow answer is not taken for a
// dead connection.
TEST_F(ApiGet, DelayShorterThanTheLimitIsFine) {
  UstawieniaApi u = zaufane();
  u.limit_ciszy = std::chrono::seconds(3);
  OdpowiedzRejestru o = OdpowiedzRejestru::json(R"({"ok": 1})");
  o.opoznienie = std::chrono::milliseconds(1200);
  rejestr_.dodaj(o);
  const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", u);
  EXPECT_TRUE(w.ok()) << tekst_bledu(w);
}

TEST_F(ApiGet, StalledTlsHandshakeIsUndelivered) {
  UstawieniaApi u = zaufane();
  // The limit on connecting has to cover the TLS handshake as well: the register holds that back
  // for 4 s, and the client must give up after one.
  u.limit_polaczenia = std::chrono::seconds(1);
  rejestr_.wstrzymaj_uzgadnianie(std::chrono::milliseconds(4000));
  const Wynik<nlohmann::json> w = api_get(rejestr_.api_url() + "/a", u);
  EXPECT_TRUE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 0u);
}

TEST(ApiGetUndelivered, CertificateOfAnUnknownCa) {
  FalszywyRejestr obcy(test::CertyfikatSerwera::nieznane_ca);
  const Wynik<nlohmann::json> w = api_get(obcy.api_url() + "/a", zaufane());
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
  EXPECT_EQ(obcy.liczba_zapytan(), 0u);
  // The connection is counted although the handshake failed. Together with zero requests this
  // shows that the client did reach the server and turned back at its certificate.
  EXPECT_EQ(obcy.liczba_polaczen(), 1u);
}

TEST(ApiGetUndelivered, TrustedServerWithoutItsCaIsRefused) {
  // Without a CA file the system store is used, and it does not know the test CA.
  UstawieniaApi bez_ca = zaufane();
  // Other tests accept a register started in this same way; the cleared CA path is what makes this
  // one fail.
  bez_ca.plik_ca.clear();
  FalszywyRejestr rejestr;
  const Wynik<nlohmann::json> w = api_get(rejestr.api_url() + "/a", bez_ca);
  EXPECT_TRUE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
  EXPECT_EQ(rejestr.liczba_zapytan(), 0u);
}

TEST(ApiGetUndelivered, ClosedPort) {
  const Wynik<nlohmann::json> w =
      api_get("https://127.0.0.1:" + std::to_string(test::zamkniety_port()) + "/api/a", zaufane());
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(brak_polaczenia(tekst_bledu(w))) << tekst_bledu(w);
}

TEST_F(ApiGet, NonAsciiOrPlainHttpUrlsFailBeforeAnythingIsSent) {
  const std::string przypadki[] = {
      rejestr_.api_url() + "/search/bank-accounts/\xD9\xA1\xD9\xA2?date=2026-01-02",
      "http://127.0.0.1:" + std::to_string(rejestr_.port()) + "/api/a",
  };
  for (const std::string& url : przypadki) {
    const Wynik<nlohmann::json> w = api_get(url, zaufane());
    EXPECT_FALSE(w.ok()) << url;
    // These failures must not read as a lost connection, because no connection was attempted: the
    // URL itself was refused.
    EXPECT_FALSE(brak_polaczenia(tekst_bledu(w))) << url << ": " << tekst_bledu(w);
  }
  EXPECT_EQ(rejestr_.liczba_polaczen(), 0u);
}

TEST(ApiGetConcurrent, ParallelRequestsEachGetTheirAnswer) {
  FalszywyRejestr rejestr;
  // The reply echoes the path of its request, so an answer handed to the wrong caller shows up in
  // the comparison below.
  rejestr.domyslnie([](const test::ZapytanieRejestru& z) {
    return OdpowiedzRejestru::json(nlohmann::json{{"sciezka", z.sciezka}}.dump());
  });
  std::vector<std::thread> watki;
  // The optional slots let the vector have its full size before any result exists. Each thread
  // writes only its own slot, so no lock is needed, but the vector must not be resized while they
  // run.
  std::vector<std::optional<Wynik<nlohmann::json>>> wyniki(8);
  // The index is captured by value, since the loop changes i while earlier threads may still be
  // reading it.
  for (int i = 0; i < 8; ++i)
    watki.emplace_back(
        [&, i] { wyniki[i] = api_get(rejestr.api_url() + "/n" + std::to_string(i), zaufane()); });
  // The results may be read only after every thread has been joined.
  for (auto& w : watki) w.join();
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(wyniki[i]->ok()) << tekst_bledu(*wyniki[i]);
    // The first dereference opens the optional, the second the result inside it.
    EXPECT_EQ((**wyniki[i])["sciezka"], "/api/n" + std::to_string(i));
  }
}

}  // namespace
}  // namespace wira

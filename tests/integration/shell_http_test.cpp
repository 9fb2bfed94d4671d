// The local HTTP interface over raw sockets against the real executable:
// framing, header order, ping, routes, assets, POST bodies and refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "support/klient_http.h"
#include "support/ping_programu.h"
#include "support/program.h"

namespace wira::test {
namespace {

// Tests compare this text byte for byte with the reply, so key order and the space after each
// colon and comma count. All the counters are zero because none of the tests that ping completes a
// verification job first.
const std::string PING_DEMO =
    R"({"ok": true, "demo": true, "licznik": {"zapytania": 0, "checki": 0, "konta": 0, "z_cache": 0, )"
    R"("limit_wyczerpany": false}})";
// Shared by unknown routes, POSTs to no route and assets that can't be served, so a client can't
// tell from the body which of these it met.
const std::string NIE_ZNALEZIONO = R"({"blad": "nie znaleziono"})";
const std::string NIEPRAWIDLOWE = R"({"blad": "nieprawidlowe zadanie"})";

// Tests talk to a running program over its real port. gtest builds a new fixture for each test, so
// each starts its own process, and the files one test deletes or rewrites under katalog_programu()
// are changed through that test's own Program.
class ShellHttp : public ::testing::Test {
 protected:
  static UstawieniaProgramu ustawienia() {
    UstawieniaProgramu u;
    u.wlasny_katalog = true;
    u.bledy_do_pliku = true;
    return u;
  }
  void SetUp() override {
    // The port is known only once the program has started, so the order is launch, wait, then
    // store. Port 0 counts as a failed start; the fatal assertion then makes gtest skip the test
    // body, while TearDown still runs.
    program_.uruchom();
    port_ = program_.czekaj_na_start();
    ASSERT_NE(port_, 0);
  }
  // Replies, refusals and clients that go away are no failures of the
  // program's own: none of them writes to its stderr.
  void TearDown() override { EXPECT_EQ(przeczytaj(program_.plik_bledow()), ""); }
  // Sends the raw bytes on a connection of their own and parses what comes back. The server must
  // also close the connection, so every test that uses this checks that too. Because it returns a
  // value it can't use ASSERT_*; a missing reply is recorded as a failure and an empty response is
  // returned, so callers can go on reading fields.
  OdpowiedzHttp zapytaj(const std::string& zadanie) {
    auto surowa = wyslij(port_, zadanie);
    EXPECT_TRUE(surowa.zamknieta) << "server kept the connection open for: " << zadanie;
    auto o = rozbierz(surowa.bajty);
    EXPECT_TRUE(o) << "no complete reply to: " << zadanie << "\ngot: " << surowa.bajty;
    return o.value_or(OdpowiedzHttp{});
  }
  // Reads the file at the moment of the call, so a test that changes a file gets the old or the
  // new bytes depending on where it calls this.
  std::string plik(const std::string& wzgledna) { return przeczytaj(program_.katalog_programu() / wzgledna); }

  Program program_{ustawienia()};
  unsigned short port_ = 0;
};

using Naglowki = std::vector<std::string>;
// Compared as a whole vector: a missing header, an extra one or a different order all fail. A new
// header on these replies has to be added here in its exact place.
const Naglowki NAGLOWKI_JSON = {"Server", "Date", "Content-Type", "Content-Length", "X-Content-Type-Options"};

TEST_F(ShellHttp, PingIsHttp10WithServerAndDateFirstAndExactJsonBytes) {
  // The client asks for HTTP/1.1 and keep-alive on purpose: the reply must still be HTTP/1.0, and
  // zapytaj fails if the connection stays open.
  auto o = zapytaj("GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_EQ(o.linia_statusu, "HTTP/1.0 200 OK");
  EXPECT_EQ(o.nazwy_naglowkow(), NAGLOWKI_JSON);
  EXPECT_EQ(o.naglowek("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(o.naglowek("Content-Length"), std::to_string(o.cialo.size()));
  // Only the shape is checked, as in "Sun, 06 Nov 1994 08:49:37 GMT", since the time itself
  // changes with each run. regex_match needs the whole value to fit, and a missing header becomes
  // "", which doesn't.
  EXPECT_TRUE(std::regex_match(o.naglowek("Date").value_or(""),
                               std::regex(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT)")))
      << *o.naglowek("Date");
  EXPECT_EQ(o.cialo, PING_DEMO);
}

TEST_F(ShellHttp, PageIsServedAsItsBytesFromSlashAndIndexHtml) {
  const std::string strona = plik("index.html");
  for (const char* cel : {"/", "/index.html"}) {
    auto o = zapytaj(zadanie_get(cel));
    EXPECT_EQ(o.status, 200) << cel;
    EXPECT_EQ(o.nazwy_naglowkow(), NAGLOWKI_JSON) << cel;
    EXPECT_EQ(o.naglowek("Content-Type"), "text/html; charset=utf-8") << cel;
    EXPECT_EQ(o.naglowek("Content-Length"), std::to_string(strona.size())) << cel;  // bytes, not characters
    EXPECT_EQ(o.cialo, strona) << cel;
  }
}

TEST_F(ShellHttp, MissingPageGives500AndIsReadAnewEachTime) {
  const std::string strona = plik("index.html");
  // The page is removed while the server is running, so the 500 shows that no copy from startup is
  // used. Writing "nowa" afterwards shows that the failure isn't remembered either.
  std::filesystem::remove(program_.katalog_programu() / "index.html");
  auto o = zapytaj(zadanie_get("/"));
  EXPECT_EQ(o.linia_statusu, "HTTP/1.0 500 Internal Server Error");
  EXPECT_EQ(o.cialo, R"({"blad": "Brak pliku index.html obok app"})");
  zapisz(program_.katalog_programu() / "index.html", "nowa");
  EXPECT_EQ(zapytaj(zadanie_get("/index.html")).cialo, "nowa");
}

TEST_F(ShellHttp, UnmatchedGetTargetsGive404) {
  // Fixed routes match the whole target exactly: a query string, other letter case, a shortened
  // name or a doubled leading slash all miss. Assets differ, as their targets may carry a query.
  for (const char* cel : {"/?v=1", "/index.html?x", "/favicon.ico", "/api/ping?t=1", "/API/PING", "/nic",
                          "//assets/style.css", "/assets", "/api/pin"}) {
    auto o = zapytaj(zadanie_get(cel));
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 404 Not Found") << cel;
    EXPECT_EQ(o.nazwy_naglowkow(), NAGLOWKI_JSON) << cel;
    EXPECT_EQ(o.cialo, NIE_ZNALEZIONO) << cel;
  }
}

struct PrzypadekZasobu {
  const char* cel;
  const char* typ;   // nullptr: 404
  const char* plik;  // relative to the program directory
};

TEST_F(ShellHttp, AssetsAreServedWithTheirTypeAndAskedForAgain) {
  // The query is cut at the first '?' before the path is resolved; otherwise the ".." in
  // "style.css?a/../../x" would move it. Extensions match in any letter case. The boundary is the
  // program directory, not assets: "/assets/../index.html" is served, but as
  // application/octet-stream, whereas "/" gives the same file as text/html.
  const PrzypadekZasobu przypadki[] = {
      {"/assets/style.css", "text/css", "assets/style.css"},
      {"/assets/style.css?v=3", "text/css", "assets/style.css"},
      {"/assets/style.css?a/../../x", "text/css", "assets/style.css"},
      {"/assets/LOGO.PNG", "image/png", "assets/LOGO.PNG"},
      {"/assets/ikona.ico", "image/x-icon", "assets/ikona.ico"},
      {"/assets/font.ttf", "font/ttf", "assets/font.ttf"},
      {"/assets/skrypt.js", "text/javascript; charset=utf-8", "assets/skrypt.js"},
      {"/assets/bez_rozszerzenia", "application/octet-stream", "assets/bez_rozszerzenia"},
      {"/assets/sub/w_podkatalogu.css", "text/css", "assets/sub/w_podkatalogu.css"},
      {"/assets//sub//./w_podkatalogu.css", "text/css", "assets/sub/w_podkatalogu.css"},
      {"/assets/../index.html", "application/octet-stream", "index.html"},
      {"/assets/sub/../style.css", "text/css", "assets/style.css"},
      // A backslash is an ordinary character in a file name here.
      {"/assets/a\\b.css", "text/css", "assets/a\\b.css"},
  };
  for (const auto& p : przypadki) {
    auto o = zapytaj(zadanie_get(p.cel));
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 200 OK") << p.cel;
    // Assets add Cache-Control and ETag between the length and the closing X-Content-Type-Options.
    EXPECT_EQ(o.nazwy_naglowkow(), (Naglowki{"Server", "Date", "Content-Type", "Content-Length",
                                             "Cache-Control", "ETag", "X-Content-Type-Options"}))
        << p.cel;
    EXPECT_EQ(o.naglowek("Content-Type"), p.typ) << p.cel;
    EXPECT_EQ(o.naglowek("Cache-Control"), "no-cache") << p.cel;
    // The double quotes are part of the header value, so a weak tag beginning with W/ would fail,
    // as would upper-case hex digits.
    EXPECT_TRUE(std::regex_match(o.naglowek("ETag").value_or(""), std::regex(R"("[0-9a-f]{32}")"))) << p.cel;
    EXPECT_EQ(o.cialo, plik(p.plik)) << p.cel;
  }
}

TEST_F(ShellHttp, UnchangedAssetGives304WithoutBodyAndChangedOneComesWhole) {
  // The tag is sent back exactly as received, quotes included, which is the form If-None-Match
  // needs.
  auto warunkowo = [this](const std::string& etag) {
    return zapytaj("GET /assets/style.css HTTP/1.1\r\nHost: 127.0.0.1\r\nIf-None-Match: " + etag +
                   "\r\n\r\n");
  };
  const std::string etag = zapytaj(zadanie_get("/assets/style.css")).naglowek("ETag").value_or("");
  // With no tag the conditional requests below would prove nothing, so the test stops here.
  ASSERT_FALSE(etag.empty());

  auto o = warunkowo(etag);
  EXPECT_EQ(o.linia_statusu, "HTTP/1.0 304 Not Modified");
  EXPECT_EQ(o.naglowek("ETag"), etag);
  EXPECT_EQ(o.naglowek("Cache-Control"), "no-cache");
  // The header must be absent, which is not the same as empty or "0": nullopt is what naglowek
  // gives for a header that isn't there.
  EXPECT_EQ(o.naglowek("Content-Length"), std::nullopt);
  EXPECT_EQ(o.cialo, "");

  // The stream is a temporary, so the file is truncated, written and closed by the end of this
  // statement. A named stream still open at the next request could leave the text in its buffer.
  std::ofstream(program_.katalog_programu() / "assets" / "style.css", std::ios::binary) << "nowy styl";
  // The old tag is sent again; now that the content differs it must no longer match, and the new
  // bytes come under a new tag.
  o = warunkowo(etag);
  EXPECT_EQ(o.status, 200);
  EXPECT_NE(o.naglowek("ETag"), etag);
  EXPECT_EQ(o.cialo, "nowy styl");
}

TEST_F(ShellHttp, AssetsOutsideTheProgramDirectoryMissingOrDirectoriesGive404) {
  // Percent escapes are not decoded: "/assets/%2e%2e/index.html" is 404 although
  // "/assets/../index.html" is served. Plain dots are resolved first and then checked: in
  // "/assets/sub/../../../sekret.txt" the three steps up leave sub, assets and the program
  // directory. Directories, with or without a final slash, are refused like missing files.
  for (const char* cel :
       {"/assets/../../sekret.txt", "/assets/../../prog2/sekret.txt", "/assets/sub/../../../sekret.txt",
        "/assets/%2e%2e/index.html", "/assets/%2E%2E/%2E%2E/sekret.txt", "/assets/..%2f..%2fsekret.txt",
        "/assets/..\\..\\sekret.txt", "/assets/", "/assets/sub", "/assets/sub/", "/assets/..",
        "/assets/nie_ma.css", "/assets/../../../../../../etc/passwd"}) {
    auto o = zapytaj(zadanie_get(cel));
    EXPECT_EQ(o.status, 404) << cel;
    EXPECT_EQ(o.cialo, NIE_ZNALEZIONO) << cel;
  }
}

TEST_F(ShellHttp, NulByteInTargetNeverServesAFile) {
  // The explicit length is needed because the literal holds a NUL. Built from the pointer alone,
  // the string would end after "style.css" and the request would never be complete.
  auto o = zapytaj(std::string("GET /assets/style.css\0.png HTTP/1.1\r\n\r\n", 40));
  // Either layer may refuse it: the HTTP parser with 400 or the asset lookup with 404. What
  // matters is that the name isn't cut at the NUL and the stylesheet sent.
  EXPECT_TRUE(o.status == 400 || o.status == 404) << o.linia_statusu;
  EXPECT_EQ(o.cialo.find("color"), std::string::npos);
}

struct PrzypadekPost {
  std::string opis;
  std::string zadanie;
  int status;
  std::string cialo;
};

std::string post_bez_dlugosci(const std::string& cel) {
  return "POST " + cel + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}
// The length is text and is not checked against cialo, so callers can declare a value that is not
// a number or promise more bytes than they send.
std::string post_z_dlugoscia(const std::string& cel, const std::string& dlugosc, const std::string& cialo) {
  return "POST " + cel + " HTTP/1.1\r\nContent-Length: " + dlugosc + "\r\n\r\n" + cialo;
}

TEST_F(ShellHttp, PostBodyIsParsedBeforeRouting) {
  // No route answers POST /nic, so 404 means the body passed parsing and 400 means it was stopped
  // before routing. A missing or zero length counts as no body and passes, but three blanks are a
  // body and are not JSON. Invalid UTF-8 is refused even inside a string: C0 AF is an overlong
  // '/', ED A0 80 encodes the surrogate U+D800. Only /api/verify adds "powod" to the refusal.
  const PrzypadekPost przypadki[] = {
      {"no Content-Length", post_bez_dlugosci("/nic"), 404, NIE_ZNALEZIONO},
      {"Content-Length 0", post_z_dlugoscia("/nic", "0", ""), 404, NIE_ZNALEZIONO},
      {"object", zadanie_post("/nic", "{\"a\": 1}"), 404, NIE_ZNALEZIONO},
      {"array", zadanie_post("/nic", "[1, 2]"), 404, NIE_ZNALEZIONO},
      {"text", zadanie_post("/nic", "\"\xC5\xBC\""), 404, NIE_ZNALEZIONO},
      {"number", zadanie_post("/nic", "3.5"), 404, NIE_ZNALEZIONO},
      {"null", zadanie_post("/nic", "null"), 404, NIE_ZNALEZIONO},
      {"whitespace around", zadanie_post("/nic", " \r\n\t{} \n"), 404, NIE_ZNALEZIONO},
      {"not JSON", zadanie_post("/nic", "{"), 400, NIEPRAWIDLOWE},
      {"only blanks", zadanie_post("/nic", "   "), 400, NIEPRAWIDLOWE},
      {"trailing garbage", zadanie_post("/nic", "{} x"), 400, NIEPRAWIDLOWE},
      {"byte-order mark", zadanie_post("/nic", "\xEF\xBB\xBF{}"), 400, NIEPRAWIDLOWE},
      {"invalid byte", zadanie_post("/nic", "\"\xFF\""), 400, NIEPRAWIDLOWE},
      {"overlong form", zadanie_post("/nic", "\"\xC0\xAF\""), 400, NIEPRAWIDLOWE},
      {"encoded surrogate", zadanie_post("/nic", "\"\xED\xA0\x80\""), 400, NIEPRAWIDLOWE},
      {"Latin-2 text", zadanie_post("/nic", "\"\xB1\""), 400, NIEPRAWIDLOWE},
      {"invalid body on verify, with the reason", zadanie_post("/api/verify", "{"), 400,
       R"({"blad": "nieprawidlowe zadanie", "powod": "treść nie jest poprawnym JSON"})"},
      {"byte-order mark on verify, with the reason", zadanie_post("/api/verify", "\xEF\xBB\xBF{}"), 400,
       R"({"blad": "nieprawidlowe zadanie", "powod": "treść zaczyna się znacznikiem kolejności bajtów"})"},
      {"GET /api/ping as POST", zadanie_post("/api/ping", "{}"), 404, NIE_ZNALEZIONO},
  };
  for (const auto& p : przypadki) {
    auto o = zapytaj(p.zadanie);
    EXPECT_EQ(o.status, p.status) << p.opis;
    EXPECT_EQ(o.nazwy_naglowkow(), NAGLOWKI_JSON) << p.opis;
    EXPECT_EQ(o.cialo, p.cialo) << p.opis;
  }
}

TEST_F(ShellHttp, PostBodyArrivingInPiecesIsReadWhole) {
  // The JSON value is the last 2 of 200002 bytes. If reading stopped early, only blanks would be
  // parsed and the answer would be 400, so the 404 proves the end arrived.
  const std::string cialo(200000, ' ');
  auto o = zapytaj(post_z_dlugoscia("/nic", std::to_string(cialo.size() + 2), cialo + "{}"));
  EXPECT_EQ(o.status, 404);
}

TEST_F(ShellHttp, BadContentLengthGetsAClean400) {
  // Signs, fractions, hex and a number too big for 64 bits are all refused, "+3" included. The
  // target is /api/quit, so a request that slipped through could end the program, which the check
  // after the loop looks for.
  for (const char* dlugosc : {"-1", "abc", "1.5", "0x10", "+3", "99999999999999999999999"}) {
    auto o = zapytaj(post_z_dlugoscia("/api/quit", dlugosc, "{}"));
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 400 Bad Request") << dlugosc;
  }
  EXPECT_TRUE(program_.proces().dziala());
}

TEST_F(ShellHttp, OtherMethodsGet501FromTheHttpLayer) {
  // Method names are case-sensitive, so "get" is as unknown as "BREW". HEAD is not treated as a
  // GET without a body.
  for (const char* metoda : {"PUT", "DELETE", "HEAD", "OPTIONS", "PATCH", "get", "BREW"}) {
    auto o = zapytaj(std::string(metoda) + " /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 501 Not Implemented") << metoda;
    auto nazwy = o.nazwy_naglowkow();
    // Guards the two index reads below; a reply without headers would otherwise be read out of
    // bounds.
    ASSERT_GE(nazwy.size(), 2u) << metoda;
    EXPECT_EQ(nazwy[0], "Server") << metoda;
    EXPECT_EQ(nazwy[1], "Date") << metoda;
    EXPECT_EQ(o.naglowek("Content-Length"), std::to_string(o.cialo.size())) << metoda;
  }
}

TEST_F(ShellHttp, MalformedRequestsGet400FromTheHttpLayer) {
  const std::string dlugi_naglowek = "GET / HTTP/1.1\r\nX-Dlugi: " + std::string(20000, 'a') + "\r\n\r\n";
  // In turn: no target or version, no version, a header line without a colon, a version that is
  // not a number, an empty target, and a header line of over 20000 bytes.
  for (const std::string& zadanie :
       {std::string("GARBAGE\r\n\r\n"), std::string("GET /\r\n\r\n"),
        std::string("GET / HTTP/1.1\r\nbez dwukropka\r\n\r\n"), std::string("GET / HTTP/x.y\r\n\r\n"),
        std::string("GET  HTTP/1.1\r\n\r\n"), dlugi_naglowek}) {
    auto o = zapytaj(zadanie);
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 400 Bad Request") << zadanie.substr(0, 60);
  }
  // A normal request still has to work after all the malformed ones.
  EXPECT_EQ(zapytaj(zadanie_get("/api/ping")).cialo, PING_DEMO);
}

TEST_F(ShellHttp, SilentAndShortBodyClientsDoNotBlockOthers) {
  // One client says nothing, another promises more body than it sends.
  std::thread cichy([&] { wyslij(port_, "", std::chrono::seconds(3)); });
  // Promises 10 bytes and sends 2, so the server is left waiting for the other 8 while this client
  // holds the connection for up to 3 seconds.
  std::thread krotki([&] { wyslij(port_, post_z_dlugoscia("/nic", "10", "{}"), std::chrono::seconds(3)); });
  // Gives both threads time to connect. Without the pause the ping could be answered before either
  // client was there, and the test would pass without showing anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(zapytaj(zadanie_get("/api/ping")).cialo, PING_DEMO);
  // This one is watched directly: after a second the server has neither answered nor closed, so a
  // short body is waited for and not treated as complete.
  auto niedokonczone = wyslij(port_, post_z_dlugoscia("/nic", "10", "{}"), std::chrono::seconds(1));
  EXPECT_FALSE(niedokonczone.zamknieta);
  EXPECT_TRUE(niedokonczone.bajty.empty());
  // Both threads must be joined before the test returns: destroying a joinable std::thread ends
  // the process, and the lambdas use port_ of this fixture. For the same reason no ASSERT_* may
  // stand between their start and these joins.
  cichy.join();
  krotki.join();
}

// Every reply, whatever its route or status, forbids the browser to guess its
// type: the last header, after the route's own.
TEST_F(ShellHttp, EveryKindOfReplyTellsTheBrowserNotToSniffItsType) {
  // Covers replies made by routes, by the early refusals and by the HTTP layer itself. The 413
  // request sends no body at all, so that answer has to come from the declared length alone.
  const std::pair<std::string, std::string> zadania[] = {
      {"page", zadanie_get("/")},
      {"asset", zadanie_get("/assets/style.css")},
      {"asset of no known type", zadanie_get("/assets/skrypt.js")},
      {"API", zadanie_get("/api/ping")},
      {"404", zadanie_get("/nic")},
      {"route's 400", zadanie_post("/api/verify", "{")},
      {"403", "GET /api/ping HTTP/1.1\r\nHost: evil.example\r\n\r\n"},
      {"413", "POST /api/verify HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n"},
      {"HTTP layer's 400", "GARBAGE\r\n\r\n"},
      {"HTTP layer's 501", "PUT / HTTP/1.1\r\n\r\n"},
  };
  for (const auto& [opis, zadanie] : zadania) {
    const auto o = zapytaj(zadanie);
    // Calling back() on an empty list is undefined, so a reply that failed to parse stops the test
    // here.
    ASSERT_FALSE(o.naglowki.empty()) << opis;
    EXPECT_EQ(o.naglowki.back(), (std::pair<std::string, std::string>{"X-Content-Type-Options", "nosniff"}))
        << opis << ": " << o.linia_statusu;
  }
}

// Requests from outside the program get 403 before any body is read; the own
// page and local tools are served.
TEST_F(ShellHttp, OnlyTheProgramsOwnRequestsAreServed) {
  const std::string p = std::to_string(port_);
  const std::pair<std::string, bool> zadania[] = {
      {"GET /api/ping HTTP/1.1\r\nHost: evil.example\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nHost: evil.example:" + p + "\r\n\r\n", false},
      {"POST /api/quit HTTP/1.1\r\nHost: rebind.example:" + p + "\r\nContent-Length: 0\r\n\r\n", false},
      {"POST /api/quit HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nOrigin: http://evil.example\r\n\r\n", false},
      {"POST /api/quit HTTP/1.1\r\nOrigin: null\r\nContent-Length: 2\r\n\r\n{}", false},
      {"POST /api/verify HTTP/1.1\r\nOrigin: http://127.0.0.1:1\r\nContent-Length: 2\r\n\r\n{}", false},
      // The body is never awaited: the 403 comes although it is missing.
      {"POST /api/quit HTTP/1.1\r\nOrigin: null\r\nContent-Length: 100\r\n\r\n", false},
      {"GET /api/ping HTTP/1.0\r\n\r\n", true},
      {"GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", true},
      {"GET /api/ping HTTP/1.1\r\nHost: localhost:" + p + "\r\nOrigin: http://evil.example\r\n\r\n", true},
      {"POST /nic HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nOrigin: http://127.0.0.1:" + p +
           "\r\nContent-Length: 2\r\n\r\n{}",
       true},
      {"POST /nic HTTP/1.1\r\nHost: localhost:" + p + "\r\nOrigin: http://localhost:" + p +
           "\r\nContent-Length: 0\r\n\r\n",
       true},
  };
  for (const auto& [zadanie, swoje] : zadania) {
    auto o = zapytaj(zadanie);
    if (swoje) {
      // Accepted requests end differently, ping with 200 and /nic with 404, so only the absence of
      // a 403 is checked.
      EXPECT_NE(o.status, 403) << zadanie;
      continue;
    }
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 403 Forbidden") << zadanie;
    EXPECT_EQ(o.nazwy_naglowkow(), NAGLOWKI_JSON) << zadanie;
    EXPECT_EQ(o.cialo, R"({"blad": "zadanie spoza programu"})") << zadanie;
  }
  // Several refused requests were for /api/quit. An exit may follow its reply with a delay, so the
  // process is watched for 800 ms; a check made at once could miss it.
  EXPECT_FALSE(program_.proces().czekaj(std::chrono::milliseconds(800)));  // no exit was scheduled
}

// Without WIRA_MOCK, or with it empty, the program is live.
TEST(ShellHttpLive, PingWithoutOrWithEmptyWiraMockSaysDemoFalse) {
  for (const bool pusty : {false, true}) {
    SCOPED_TRACE(pusty ? "WIRA_MOCK empty" : "no WIRA_MOCK");
    UstawieniaProgramu u;
    u.demo = false;
    // An empty variable is not the same as an unset one to the process, so each case gets its own
    // run. The Program lives inside the loop body and is gone before the next one starts.
    if (pusty) u.srodowisko["WIRA_MOCK"] = "";
    Program program(u);
    const auto o = ping_po_starcie(program);
    // The reply is optional; without this stop a program that failed to start would lead to a read
    // of an empty value below.
    ASSERT_TRUE(o);
    EXPECT_EQ(
        o->cialo,
        R"({"ok": true, "demo": false, "licznik": {"zapytania": 0, "checki": 0, "konta": 0, "z_cache": 0, )"
        R"("limit_wyczerpany": false}})");
  }
}

}  // namespace
}  // namespace wira::test

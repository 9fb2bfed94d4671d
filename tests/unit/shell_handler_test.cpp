// Routing of the request handler without any socket: asset paths, content
// types, the page, ping, POST bodies, quit, and activity for the watchdog.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "register/operacje.h"
#include "shell/handler.h"
#include "shell/start.h"
#include "support/kontekst_testowy.h"
#include "support/temp_dir.h"

namespace wira::shell {
namespace {

namespace fs = std::filesystem;

// Sends requests through the handler in the two steps the server uses: przyjmij, which returns a
// reply only to refuse, and then skieruj, which produces the answer. przyjmij also stores the time
// in ostatni_ping, except for refused requests and those coming from another site. A reply can
// carry po_wyslaniu, an action left for after sending, which the tests look at but do not run. The
// path, content type and ETag helpers are tested on their own, and the fixture supplies a
// temporary directory with a page and one stylesheet.
TEST(ShellSciezka, StaysWithinTheDirectoryComponentByComponent) {
  const fs::path katalog = "/opt/wira/prog";
  const std::pair<const char*, const char*> przypadki[] = {
      {"assets/style.css", "/opt/wira/prog/assets/style.css"},
      {"assets//sub///a.css", "/opt/wira/prog/assets/sub/a.css"},
      {"assets/./a.css", "/opt/wira/prog/assets/a.css"},
      {"assets/../index.html", "/opt/wira/prog/index.html"},
      {"assets/sub/../../assets/a", "/opt/wira/prog/assets/a"},
      {"assets/..", "/opt/wira/prog/"},
      {"assets/../..", nullptr},
      {"assets/../../prog2/x", nullptr},
      {"assets/../../progx", nullptr},
      {"assets/../../../../../../../../etc/passwd", nullptr},
      {"assets/%2e%2e/x", "/opt/wira/prog/assets/%2e%2e/x"},
  };
  for (const auto& [wzgledna, oczekiwana] : przypadki) {
    auto wynik = sciezka_w_katalogu(katalog, wzgledna);
    // A null expectation means refusal. Leaving assets is allowed while the result stays under
    // katalog. "assets/../../prog2/x" becomes /opt/wira/prog2/x, which starts with the same text
    // as katalog but is another directory, so a plain prefix comparison would let it through.
    // "%2e%2e" is not decoded and stays an ordinary name.
    if (oczekiwana)
      EXPECT_EQ(wynik, fs::path(oczekiwana)) << wzgledna;
    else
      EXPECT_FALSE(wynik) << wzgledna << " -> " << wynik.value_or("");
  }
}

// A backslash is part of a name on POSIX, but a separator on Windows, where it may not climb out either.
TEST(ShellSciezka, BackslashSeparatesOnlyWhereThePlatformSaysSo) {
  // With backslash as a separator this climbs from prog/assets to /opt/wira/x, outside the
  // directory; otherwise "..\..\x" is one file name inside assets.
  const auto wynik = sciezka_w_katalogu("/opt/wira/prog", "assets/..\\..\\x");
  if (fs::path::preferred_separator == '\\') {
    EXPECT_FALSE(wynik) << wynik.value_or("");
    EXPECT_EQ(sciezka_w_katalogu("/opt/wira/prog", "assets\\..\\index.html"),
              fs::path("/opt/wira/prog/index.html"));
  } else {
    EXPECT_EQ(wynik, fs::path("/opt/wira/prog/assets/..\\..\\x"));
  }
}

TEST(ShellSciezka, TrailingSeparatorOfTheDirectoryDoesNotMatter) {
  EXPECT_TRUE(sciezka_w_katalogu("/opt/wira/prog/", "assets/a"));
  // A trailing slash adds an empty last component to the directory, which must neither block good
  // paths nor loosen the check.
  EXPECT_FALSE(sciezka_w_katalogu("/opt/wira/prog/", "assets/../../prog2/a"));
}

TEST(ShellSciezka, NulByteIsRefused) {
  // The explicit length keeps the zero byte in the view; built from the bare literal, it would end
  // at "assets/a.css" and be accepted.
  EXPECT_FALSE(sciezka_w_katalogu("/opt/wira/prog", std::string_view("assets/a.css\0.png", 18)));
}

TEST(ShellTypZasobu, ByExtensionAfterLowerCasing) {
  // Only the last extension counts, so "s.js.map" is no script and "a.txt.css" is a stylesheet.
  // ".png" is a name without an extension, and unlisted types fall back to a byte stream.
  const std::pair<const char*, const char*> przypadki[] = {
      {"a.png", "image/png"},
      {"A.PNG", "image/png"},
      {"x.Ico", "image/x-icon"},
      {"f.ttf", "font/ttf"},
      {"s.CSS", "text/css"},
      {"s.js", "text/javascript; charset=utf-8"},
      {"app.JS", "text/javascript; charset=utf-8"},
      {"m.mjs", "text/javascript; charset=utf-8"},
      {"s.json", "application/octet-stream"},
      {"s.js.map", "application/octet-stream"},
      {"plik", "application/octet-stream"},
      {".png", "application/octet-stream"},
      {"a.png.txt", "application/octet-stream"},
      {"a.txt.css", "text/css"},
  };
  for (const auto& [plik, typ] : przypadki) EXPECT_EQ(typ_zasobu(plik), typ) << plik;
}

// Keeps one context for all requests of a test, so a change to t_.k or to a file on disk is seen
// by the next request.
class ShellHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty sub directory serves the route test, where asking for a directory must give 404.
    fs::create_directories(katalog() / "assets" / "sub");
    // Binary mode keeps the bytes identical on every platform, as the replies and ETags are
    // compared byte for byte.
    std::ofstream(katalog() / "index.html", std::ios::binary) << "<p>strona ż</p>";
    std::ofstream(katalog() / "assets" / "a.css", std::ios::binary) << "css";
  }
  const fs::path& katalog() const { return t_.k.katalog; }
  Odpowiedz get(const std::string& cel) { return wpusc_i_skieruj({"GET", cel, {}, ""}); }
  Odpowiedz post(const std::string& cel, const std::string& cialo) {
    return wpusc_i_skieruj({"POST", cel, {}, cialo});
  }
  // A request without headers is always let in, then routed as the server does.
  Odpowiedz wpusc_i_skieruj(const ZapytanieHttp& z) {
    // A new Handler for each request picks up whatever the test has changed in the context since
    // the last one.
    const Handler h{t_.k};
    // An empty result means let in; skieruj is meant to run only after that.
    EXPECT_FALSE(h.przyjmij(z)) << z.cel;
    return h.skieruj(z);
  }

  // Declared before t_, which is built from its path; members are constructed in this order and
  // destroyed in reverse.
  test::KatalogTymczasowy tmp_;
  test::KontekstTestowy t_{tmp_.sciezka()};
};

TEST_F(ShellHandler, GetRoutes) {
  struct Przypadek {
    const char* cel;
    int status;
    const char* typ;
    const char* cialo;
  };
  // Only assets tolerate a query string. The page and the API match the whole target exactly,
  // letter case included, so "/?v=1" and "/API/PING" are not found.
  const Przypadek przypadki[] = {
      {"/", 200, "text/html; charset=utf-8", "<p>strona ż</p>"},
      {"/index.html", 200, "text/html; charset=utf-8", "<p>strona ż</p>"},
      {"/?v=1", 404, "application/json; charset=utf-8", R"({"blad": "nie znaleziono"})"},
      {"/assets/a.css?v=3", 200, "text/css", "css"},
      {"/assets/sub", 404, "application/json; charset=utf-8", R"({"blad": "nie znaleziono"})"},
      {"/api/ping?t=1", 404, "application/json; charset=utf-8", R"({"blad": "nie znaleziono"})"},
      {"/API/PING", 404, "application/json; charset=utf-8", R"({"blad": "nie znaleziono"})"},
  };
  for (const auto& p : przypadki) {
    auto o = get(p.cel);
    EXPECT_EQ(o.status, p.status) << p.cel;
    EXPECT_EQ(o.typ, p.typ) << p.cel;
    EXPECT_EQ(o.cialo, p.cialo) << p.cel;
    // A plain GET must leave nothing to be done after the reply.
    EXPECT_FALSE(o.po_wyslaniu) << p.cel;
  }
}

TEST(ShellEtag, StrongTagOfTheBytes) {
  const std::string tag = etag_zasobu("css");
  // 32 hexadecimal digits and two quotes.
  EXPECT_EQ(tag.size(), 34u);
  EXPECT_EQ(tag.front(), '"');
  EXPECT_EQ(tag.back(), '"');
  // The search starts after the opening quote, so the first character that is no lower-case hex
  // digit must be the closing one, at index 33.
  EXPECT_EQ(tag.find_first_not_of("0123456789abcdef", 1), tag.size() - 1) << tag;
  EXPECT_EQ(tag, etag_zasobu("css"));
  EXPECT_NE(tag, etag_zasobu("csS"));
  EXPECT_NE(tag, etag_zasobu("css "));
  // The length of 1 makes this a single zero byte, which must not be taken for empty content.
  EXPECT_NE(etag_zasobu(""), etag_zasobu(std::string_view("\0", 1)));
}

TEST(ShellEtag, IfNoneMatchNamesTheTag) {
  // The header may list several tags, with blanks or tabs around them, and a weak W/ prefix is
  // ignored. Tags need their quotes and match by exact case; "*" matches any tag.
  const std::pair<const char*, bool> przypadki[] = {
      {R"("abc")", true},    {R"(W/"abc")", true}, {R"("x", "abc")", true}, {R"("x",W/"abc" , "y")", true},
      {"\t\"abc\"\t", true}, {"*", true},          {R"(abc)", false},       {R"("abcd")", false},
      {R"("ab")", false},    {R"("ABC")", false},  {R"("x", "y")", false},  {R"(w/"abc")", false},
      {"", false},           {",", false},
  };
  for (const auto& [naglowek, pasuje] : przypadki)
    EXPECT_EQ(etag_pasuje(naglowek, R"("abc")"), pasuje) << naglowek;
}

TEST_F(ShellHandler, AssetRepliesAskAgainWithTheirETagAndThePageNone) {
  // no-cache lets the browser keep a copy but makes it ask each time, which is when the ETag is
  // compared.
  EXPECT_EQ(get("/assets/a.css").dodatkowe_naglowki,
            (std::vector<std::pair<std::string, std::string>>{{"Cache-Control", "no-cache"},
                                                              {"ETag", etag_zasobu("css")}}));
  EXPECT_TRUE(get("/").dodatkowe_naglowki.empty());
}

TEST_F(ShellHandler, AssetNamedByIfNoneMatchGives304WithoutBody) {
  // The header name is lower case here and mixed case in the last request of this test; both must
  // be found.
  auto zapytaj = [this](const std::string& if_none_match) {
    return wpusc_i_skieruj({"GET", "/assets/a.css", {{"if-none-match", if_none_match}}, ""});
  };
  const std::string tag = etag_zasobu("css");
  auto o = zapytaj(tag);
  EXPECT_EQ(o.status, 304);
  EXPECT_EQ(o.cialo, "");
  // The 304 keeps the type and headers of the full reply and drops only the body.
  EXPECT_EQ(o.typ, "text/css");
  EXPECT_EQ(o.dodatkowe_naglowki,
            (std::vector<std::pair<std::string, std::string>>{{"Cache-Control", "no-cache"}, {"ETag", tag}}));

  // Once the file changes, the old tag no longer matches and the new bytes come whole.
  std::ofstream(katalog() / "assets" / "a.css", std::ios::binary) << "css2";
  o = zapytaj(tag);
  EXPECT_EQ(o.status, 200);
  EXPECT_EQ(o.cialo, "css2");
  EXPECT_EQ(o.dodatkowe_naglowki.at(1).second, etag_zasobu("css2"));

  // A tag that matches nothing leaves a missing asset missing.
  EXPECT_EQ(wpusc_i_skieruj({"GET", "/assets/nie_ma.css", {{"If-None-Match", "*"}}, ""}).status, 404);
}

TEST_F(ShellHandler, PageThatCannotBeReadGives500) {
  // The file has to go first, or the directory could not take its name.
  fs::remove(katalog() / "index.html");
  fs::create_directory(katalog() / "index.html");  // a directory in its place
  auto o = get("/");
  // An unreadable page is an error of the program, unlike a missing asset, which gives 404.
  EXPECT_EQ(o.status, 500);
  EXPECT_EQ(o.cialo, R"({"blad": "Brak pliku index.html obok app"})");
}

TEST_F(ShellHandler, PingCarriesTheDemoFlagAndTheRegistersCounters) {
  // A fresh process's zeros are checked over HTTP by the integration tests.
  t_.rejestr.licznik = [] { return StanLicznika{7, 3, 12, 5, true}; };
  // The four counters differ from one another, so two swapped members would show in the text.
  EXPECT_EQ(
      get("/api/ping").cialo,
      R"({"ok": true, "demo": true, "licznik": {"zapytania": 7, "checki": 3, "konta": 12, "z_cache": 5, )"
      R"("limit_wyczerpany": true}})");
  t_.k.demo = false;
  // The first 28 characters end just after the demo member, so the counters are left out of the
  // comparison.
  EXPECT_EQ(get("/api/ping").cialo.substr(0, 28), R"({"ok": true, "demo": false, )");
}

TEST_F(ShellHandler, QuitSchedulesTheExitOnlyAfterAValidBody) {
  // An empty body counts as valid, and so does any JSON, even an array; "{" fails to parse and
  // must not schedule the exit.
  auto o = post("/api/quit", "");
  EXPECT_EQ(o.status, 200);
  EXPECT_EQ(o.cialo, R"({"ok": true})");
  EXPECT_TRUE(o.po_wyslaniu);  // not called here: it would end the test process
  EXPECT_TRUE(post("/api/quit", "[]").po_wyslaniu);
  auto zle = post("/api/quit", "{");
  EXPECT_EQ(zle.status, 400);
  EXPECT_FALSE(zle.po_wyslaniu);
}

TEST_F(ShellHandler, EveryGetAndPostRefreshesTheLastRequestTime) {
  // The time is stored in przyjmij, before routing and before the body is read, so unknown paths,
  // broken JSON and bytes that are not UTF-8 count as activity too.
  const ZapytanieHttp przypadki[] = {
      {"GET", "/", {}, ""},
      {"GET", "/nic", {}, ""},
      {"GET", "/api/ping?t=1", {}, ""},
      {"GET", "/assets/../../x", {}, ""},
      {"POST", "/nic", {}, "{"},
      {"POST", "/nic", {}, "\xFF"},
      {"POST", "/nic", {}, "{}"},
  };
  for (const auto& z : przypadki) {
    // Reset before each request so that the time left by the previous one cannot satisfy the
    // check.
    t_.ostatni_ping.store(0.0);
    double przed = teraz();
    EXPECT_FALSE(Handler{t_.k}.przyjmij(z)) << z.metoda << " " << z.cel;
    EXPECT_GE(t_.ostatni_ping.load(), przed) << z.metoda << " " << z.cel;
  }
}

TEST_F(ShellHandler, HeaderLookupIgnoresCase) {
  ZapytanieHttp z{"GET", "/", {{"Host", "a"}, {"ORIGIN", "b"}}, ""};
  EXPECT_EQ(naglowek(z, "host"), "a");
  EXPECT_EQ(naglowek(z, "Origin"), "b");
  EXPECT_FALSE(naglowek(z, "Referer"));
}

TEST(ShellHandlerConcurrent, PingsFromManyThreadsWhileTheWatchdogReads) {
  test::KontekstTestowy t;
  // One const handler serves all threads, so its methods must cope with concurrent calls.
  const Handler handler{t.k};
  std::atomic<bool> koniec{false};
  // The computed difference is thrown away; the thread is there to read ostatni_ping while the
  // handlers write it.
  std::thread czytelnik([&] {
    while (!koniec.load()) (void)(teraz() - t.ostatni_ping.load());
  });
  std::vector<std::thread> watki;
  // 8 threads with 200 pings each, 1600 in all.
  for (int i = 0; i < 8; ++i)
    watki.emplace_back([&handler] {
      for (int j = 0; j < 200; ++j) {
        const ZapytanieHttp z{"GET", "/api/ping", {}, ""};
        EXPECT_FALSE(handler.przyjmij(z));
        EXPECT_EQ(handler.skieruj(z).status, 200);
      }
    });
  // The pinging threads are joined before koniec is set, so the reader keeps reading until the
  // last ping. It must be joined as well, since destroying a joinable thread ends the process.
  for (auto& w : watki) w.join();
  koniec.store(true);
  czytelnik.join();
}

}  // namespace
}  // namespace wira::shell

namespace wira::shell {
namespace {

TEST(ShellZadanieZProgramu, HostAndOriginMustNameThisServer) {
  struct Przypadek {
    const char* metoda;
    std::vector<std::pair<std::string, std::string>> naglowki;
    bool swoje;
  };
  // A missing header is accepted, as is a Host without a port; a port that is given must be 4321.
  // Names are compared whole, so "127.0.0.1.evil.example" fails despite its beginning, and port
  // 43210 fails although it starts with 4321. An Origin must match in scheme, host and port.
  const Przypadek przypadki[] = {
      {"GET", {}, true},
      {"GET", {{"Host", "127.0.0.1"}}, true},
      {"GET", {{"Host", "127.0.0.1:4321"}}, true},
      {"GET", {{"Host", "localhost:4321"}}, true},
      {"GET", {{"Host", "LOCALHOST"}}, true},
      {"GET", {{"Host", "127.0.0.1:80"}}, false},
      {"GET", {{"Host", "evil.example"}}, false},
      {"GET", {{"Host", "evil.example:4321"}}, false},
      {"GET", {{"Host", "127.0.0.1.evil.example"}}, false},
      {"GET", {{"Host", ""}}, false},
      {"GET", {{"Origin", "http://evil.example"}}, true},  // only POST is checked for Origin
      {"POST", {{"Origin", "http://127.0.0.1:4321"}}, true},
      {"POST", {{"Origin", "http://localhost:4321"}}, true},
      {"POST", {{"Origin", "http://evil.example"}}, false},
      {"POST", {{"Origin", "null"}}, false},
      {"POST", {{"Origin", "http://127.0.0.1:43210"}}, false},
      {"POST", {{"Origin", "https://127.0.0.1:4321"}}, false},
      {"POST", {{"Host", "127.0.0.1:4321"}, {"Origin", "http://127.0.0.1:4321"}}, true},
  };
  for (const auto& p : przypadki) {
    ZapytanieHttp z{p.metoda, "/api/quit", p.naglowki, ""};
    std::string opis = p.metoda;
    for (const auto& [n, w] : p.naglowki) opis += " " + n + ": " + w;
    EXPECT_EQ(zadanie_z_programu(z, 4321), p.swoje) << opis;
  }
}

TEST(ShellZadanieZProgramu, RefusalIs403AndDoesNotCountAsActivity) {
  test::KontekstTestowy t;
  // Gives the headers a port to be compared with.
  t.k.port = 4321;
  auto o = Handler{t.k}.przyjmij({"POST", "/api/quit", {{"Origin", "null"}}, ""});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->status, 403);
  EXPECT_EQ(o->cialo, R"({"blad": "zadanie spoza programu"})");
  EXPECT_FALSE(o->po_wyslaniu);
  // The context starts at 0.0, so any other value would mean that the refused request had counted
  // as activity.
  EXPECT_EQ(t.ostatni_ping.load(), 0.0);
  // The refused Host has the right port, so the name alone decides.
  o = Handler{t.k}.przyjmij({"GET", "/api/ping", {{"Host", "evil.example:4321"}}, ""});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->status, 403);
  EXPECT_EQ(t.ostatni_ping.load(), 0.0);
}

TEST(ShellZadanieZProgramu, CrossSiteGetsAreServedButDoNotKeepTheProgramAlive) {
  struct Przypadek {
    std::vector<std::pair<std::string, std::string>> naglowki;
    bool z_innej;
  };
  // Either header is enough to mark a request as foreign: an Origin other than this server's, or a
  // Sec-Fetch-Site other than same-origin or none. In the last case the program's own Origin does
  // not outweigh "cross-site".
  const Przypadek przypadki[] = {
      {{}, false},
      {{{"Origin", "http://127.0.0.1:4321"}}, false},
      {{{"Origin", "http://localhost:4321"}}, false},
      {{{"Sec-Fetch-Site", "same-origin"}}, false},
      {{{"Sec-Fetch-Site", "none"}}, false},  // typed into the address bar, or the window's start
      {{{"Origin", "http://evil.example"}}, true},
      {{{"Origin", "null"}}, true},
      {{{"Origin", "http://127.0.0.1:8080"}}, true},
      {{{"Sec-Fetch-Site", "cross-site"}}, true},
      {{{"sec-fetch-site", "same-site"}}, true},  // another port of 127.0.0.1
      {{{"Origin", "http://127.0.0.1:4321"}, {"Sec-Fetch-Site", "cross-site"}}, true},
  };
  test::KontekstTestowy t;
  t.k.port = 4321;
  for (const auto& p : przypadki) {
    ZapytanieHttp z{"GET", "/api/ping", p.naglowki, ""};
    std::string opis;
    for (const auto& [n, w] : p.naglowki) opis += n + ": " + w + "; ";
    EXPECT_EQ(z_innej_strony(z, 4321), p.z_innej) << opis;
    // Cleared for each case, because the check below relies on 0.0 meaning that nothing was
    // stored.
    t.ostatni_ping.store(0.0);
    EXPECT_FALSE(Handler{t.k}.przyjmij(z)) << opis;
    EXPECT_EQ(Handler{t.k}.skieruj(z).status, 200) << opis;
    // Tests both directions at once: the time stays at 0.0 for foreign requests and must have
    // changed for the program's own.
    EXPECT_EQ(t.ostatni_ping.load() == 0.0, p.z_innej) << opis;
  }
}

}  // namespace
}  // namespace wira::shell

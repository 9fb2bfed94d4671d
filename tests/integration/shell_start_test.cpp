// Start-up and shutdown of the real executable: start log, console line,
// data-directory fallbacks, the window, quit, and Ctrl+C.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <thread>

#include "support/klient_http.h"
#include "support/ping_programu.h"
#include "support/program.h"

namespace wira::test {
namespace {

using namespace std::chrono_literals;

// Each test starts the real executable through Program and waits in czekaj_na_start for the port,
// where 0 means no start was seen, so every later step depends on that check. From then on the
// program is observed only from outside: the start log, captured console output, HTTP replies, the
// arguments a launched browser leaves in a file, and the exit status. Those files are written by
// other processes, so tests wait for them with a deadline. Shutdown is driven by POST /api/quit or
// SIGINT, and both must end with status 0.
std::string url(unsigned short port) { return "http://127.0.0.1:" + std::to_string(port); }

// Blocks until the launched browser has recorded its arguments, one per line with the program name
// first. On timeout it returns an empty vector, so a window that never opened shows up as a failed
// comparison in the caller.
std::vector<std::string> argumenty_okna(Program& p) {
  auto tresc = czekaj_na_linie(p.plik_argumentow(), CZAS_STARTU);
  return tresc ? linie(*tresc) : std::vector<std::string>{};
}

TEST(ShellStart, StartLogAndConsoleLineCarryTheListeningUrl) {
  Program p;
  p.uruchom();
  auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  std::string log = przeczytaj(p.domyslny_log());
  EXPECT_TRUE(
      std::regex_match(log, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d  http://127\.0\.0\.1:\d+\n)")))
      << log;
  // The timestamp takes 19 characters and the two spaces 2 more, so the URL starts at index 21.
  // This ties the logged port to the one in use, which the pattern above leaves open.
  EXPECT_EQ(log.substr(21), url(port) + "\n");
  auto konsola = czekaj_na_linie(p.plik_wyjscia(), CZAS_STARTU);
  EXPECT_EQ(konsola, "WIRA Kontrolka: " + url(port) + "  (zamkniecie okna konczy program)\n");
  EXPECT_EQ(rozbierz(wyslij(port, zadanie_get("/api/ping")).bajty).value_or(OdpowiedzHttp{}).status, 200);
}

TEST(ShellStart, WithoutStandardOutputItStillStartsAndServes) {
  UstawieniaProgramu u;
  u.ze_standardowym_wyjsciem = false;
  Program p(u);
  EXPECT_EQ(ping_po_starcie(p).value_or(OdpowiedzHttp{}).status, 200);
}

TEST(ShellStart, StartLogHoldsOnlyTheLatestStart) {
  Program p;
  std::filesystem::create_directories(p.domyslny_log().parent_path());
  for (int i = 0; i < 2; ++i) {
    // The old content is 79 bytes and the new line at most 44, so writing over it without
    // truncating would leave a tail, and appending would leave extra lines. Either breaks the
    // one-line check below.
    zapisz(p.domyslny_log(),
           "stara linia 1\nstara linia 2\nstara linia 3 dluzsza niz nowa, bardzo dluga linia\n");
    p.uruchom();
    auto port = p.czekaj_na_start();
    ASSERT_NE(port, 0);
    auto l = linie(przeczytaj(p.domyslny_log()));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_TRUE(l[0].ends_with("  " + url(port))) << l[0];
    wyslij(port, zadanie_post("/api/quit", ""));
    // The process must be gone before the next round rewrites the log and starts the same Program
    // again.
    EXPECT_EQ(p.proces().czekaj(10s), 0);
  }
}

struct PrzypadekDanych {
  const char* opis;
  // An empty string differs from nullopt: the variable is then set, but to nothing. Both must lead
  // to the home directory.
  std::optional<std::string> localappdata;  // relative to tmp; nullopt: unset
  bool plik_na_drodze;                      // a file named WIRA_Kontrolka under LOCALAPPDATA
  std::string katalog_logu;                 // relative to tmp
};

TEST(ShellStart, DataDirectoryFallsBackToHomeThenToTheProgramDirectory) {
  const PrzypadekDanych przypadki[] = {
      {"LOCALAPPDATA set", "lad", false, "lad/WIRA_Kontrolka"},
      {"missing parents are created", "nowy/a/b", false, "nowy/a/b/WIRA_Kontrolka"},
      {"LOCALAPPDATA unset", std::nullopt, false, "home/WIRA_Kontrolka"},
      {"LOCALAPPDATA empty", "", false, "home/WIRA_Kontrolka"},
      {"a file in the way", "lad", true, "prog"},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    UstawieniaProgramu u;
    u.wlasny_katalog = true;
    Program p(u);
    std::optional<std::string> wartosc = c.localappdata;
    // Only a non-empty value is made absolute, so "lad" becomes a path under tmp. Joining "" as
    // well would give tmp itself and lose the empty-variable case.
    if (wartosc && !wartosc->empty()) wartosc = (p.tmp() / *wartosc).string();
    p.ustaw_zmienna("LOCALAPPDATA", wartosc);
    if (c.plik_na_drodze) zapisz(p.localappdata() / "WIRA_Kontrolka", "plik");
    p.uruchom();
    // Waiting on the log at the expected place is the actual check of the fallback: a log written
    // to another directory gives no port here.
    auto port = p.czekaj_na_start(p.tmp() / c.katalog_logu / "ostatni_start.log");
    ASSERT_NE(port, 0);
    if (c.plik_na_drodze) {
      // The blocking file must survive with its content, not be replaced by a directory.
      EXPECT_EQ(przeczytaj(p.localappdata() / "WIRA_Kontrolka"), "plik");
    }
  }
}

TEST(ShellStart, WindowOpensInApplicationModeOnTheServerUrlAfterTheDelay) {
  Program p;
  auto start = std::chrono::steady_clock::now();
  p.uruchom();
  auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  EXPECT_EQ(argumenty_okna(p), oczekiwane_argumenty_okna("chromium", url(port)));
  // The clock started before the launch, so start-up time counts too. This can only catch a window
  // that opens too early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms);
}

struct PrzypadekPrzegladarki {
  std::vector<std::string> na_path;
  std::string uruchomiona;
};

TEST(ShellStart, FirstChromiumFamilyBrowserOnPathWinsElseXdgOpen) {
  // The lists are deliberately not in order of preference: chromium wins although google-chrome is
  // named first, and google-chrome wins although it comes last. In the last row firefox is passed
  // over for xdg-open.
  const PrzypadekPrzegladarki przypadki[] = {
      {{"google-chrome", "chromium", "xdg-open"}, "chromium"},
      {{"microsoft-edge", "chromium-browser"}, "chromium-browser"},
      {{"google-chrome-stable", "microsoft-edge", "google-chrome"}, "google-chrome"},
      {{"microsoft-edge", "xdg-open"}, "microsoft-edge"},
      {{"firefox", "xdg-open"}, "xdg-open"},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.uruchomiona);
    UstawieniaProgramu u;
    u.przegladarki = c.na_path;
    Program p(u);
    p.uruchom();
    auto port = p.czekaj_na_start();
    ASSERT_NE(port, 0);
    // xdg-open is expected to get the bare URL alone, without the window arguments the Chromium
    // family takes.
    auto oczekiwane = c.uruchomiona == "xdg-open" ? std::vector<std::string>{"xdg-open", url(port)}
                                                  : oczekiwane_argumenty_okna(c.uruchomiona, url(port));
    EXPECT_EQ(argumenty_okna(p), oczekiwane);
  }
}

TEST(ShellStart, CtrlCEndsTheProcessWithStatusZero) {
  Program p;
  p.uruchom();
  ASSERT_NE(p.czekaj_na_start(), 0);
  // Waiting for the window first makes the signal arrive after the window timer has fired; the
  // next test covers the opposite order.
  ASSERT_FALSE(argumenty_okna(p).empty());
  p.proces().sygnal(SIGINT);
  EXPECT_EQ(p.proces().czekaj(10s), 0);
}

TEST(ShellStart, CtrlCBeforeTheWindowTimerStillOpensTheWindow) {
  Program p;
  p.uruchom();
  auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  p.proces().sygnal(SIGINT);
  EXPECT_EQ(p.proces().czekaj(10s), 0);
  // Checked after the exit on purpose: the pending window must still be opened even though the
  // signal came first.
  EXPECT_EQ(argumenty_okna(p), oczekiwane_argumenty_okna("chromium", url(port)));
}

TEST(ShellQuit, QuitRepliesThenEndsAboutThreeTenthsOfASecondLaterWithStatusZero) {
  // An empty body, a JSON body and a bare HTTP/1.0 request without headers must all be accepted.
  // Each needs its own Program, since a successful quit ends the process.
  for (const std::string& zadanie : {zadanie_post("/api/quit", ""), zadanie_post("/api/quit", "{\"x\": [1]}"),
                                     std::string("POST /api/quit HTTP/1.0\r\n\r\n")}) {
    SCOPED_TRACE(zadanie);
    Program p;
    p.uruchom();
    auto port = p.czekaj_na_start();
    ASSERT_NE(port, 0);
    auto o = rozbierz(wyslij(port, zadanie).bajty);
    auto po_odpowiedzi = std::chrono::steady_clock::now();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->status, 200);
    EXPECT_EQ(o->cialo, R"({"ok": true})");
    // Requests in between are still served.
    auto ping = rozbierz(wyslij(port, zadanie_get("/api/ping")).bajty);
    EXPECT_EQ(ping.value_or(OdpowiedzHttp{}).status, 200);
    EXPECT_EQ(p.proces().czekaj(10s), 0);
    auto czas = std::chrono::steady_clock::now() - po_odpowiedzi;
    // The clock starts only once the reply has been read, so the lower bound sits a little under
    // 300 ms; the upper one leaves room for a slow machine.
    EXPECT_GE(czas, 250ms);
    EXPECT_LE(czas, 3s);
  }
}

TEST(ShellQuit, QuitWithAnInvalidBodyDoesNotEndTheProcess) {
  Program p;
  p.uruchom();
  auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  auto o = rozbierz(wyslij(port, zadanie_post("/api/quit", "{")).bajty);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->status, 400);
  EXPECT_EQ(o->cialo, R"({"blad": "nieprawidlowe zadanie"})");
  // The wait is five times the 0.3 s delay of an accepted quit, so a shutdown that was scheduled
  // despite the 400 would show up here.
  EXPECT_FALSE(p.proces().czekaj(1500ms));
  EXPECT_EQ(rozbierz(wyslij(port, zadanie_get("/api/ping")).bajty).value_or(OdpowiedzHttp{}).status, 200);
}

}  // namespace
}  // namespace wira::test

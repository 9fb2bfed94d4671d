// The Windows executable under Wine: its start log and console line, the ping,
// refusals of requests from outside the program, the connection's reads over
// Winsock (silent clients, chunked and oversized bodies), and the quit request.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "limity.h"
#include "support/klient_http.h"
#include "windows/program_windows.h"

namespace wira::test {
namespace {

TEST(WindowsStart, StartLogAndConsoleLineNameTheServerPort) {
  // The default argument turns demo mode on, which the ping below reports; no job has run, so its
  // counters are all zero.
  ProgramWindows program;
  const unsigned short port = program.uruchom();
  ASSERT_NE(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  // Windows line end in the start log; the console line through the C runtime's text mode.
  const std::regex LOG("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d  " + url + "\r\n");
  // regex_match has to cover the whole file, so a second line or a bare \n at the end fails.
  EXPECT_TRUE(std::regex_match(przeczytaj(program.log()), LOG)) << przeczytaj(program.log());
  // uruchom() waits for the start log only, so the console line may still be on its way. If none
  // comes, the empty string fails the comparison.
  auto konsola = czekaj_na_linie(program.plik_wyjscia(), std::chrono::seconds(10));
  EXPECT_EQ(konsola.value_or(""), "WIRA Kontrolka: " + url + "  (zamkniecie okna konczy program)\r\n");

  auto ping = rozbierz(
      wyslij(port, "GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n").bajty);
  ASSERT_TRUE(ping);
  EXPECT_EQ(
      ping->cialo,
      R"({"ok": true, "demo": true, "licznik": {"zapytania": 0, "checki": 0, "konta": 0, "z_cache": 0, )"
      R"("limit_wyczerpany": false}})");
}

TEST(WindowsStart, RequestsFromOutsideAreRefusedAndQuitEndsTheProcess) {
  ProgramWindows program;
  const unsigned short port = program.uruchom();
  ASSERT_NE(port, 0);
  const std::string p = std::to_string(port);
  // In order: a foreign Host; a foreign Host with the right port; the right Host with a foreign
  // Origin; no Host at all with the Origin "null". Each of them must be refused, whatever its path
  // or method.
  const std::string obce[] = {
      "GET /api/ping HTTP/1.1\r\nHost: evil.example\r\n\r\n",
      "POST /api/quit HTTP/1.1\r\nHost: rebind.example:" + p + "\r\nContent-Length: 0\r\n\r\n",
      "POST /api/quit HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nOrigin: http://evil.example\r\n\r\n",
      "POST /api/quit HTTP/1.1\r\nOrigin: null\r\nContent-Length: 2\r\n\r\n{}",
  };
  for (const auto& zadanie : obce) {
    auto o = rozbierz(wyslij(port, zadanie).bajty);
    ASSERT_TRUE(o) << zadanie;
    EXPECT_EQ(o->status, 403) << zadanie;
    EXPECT_EQ(o->cialo, R"({"blad": "zadanie spoza programu"})") << zadanie;
  }
  // Three of the refused requests asked the program to quit. The wait gives a quit that was acted
  // on despite its 403 time to show; an empty result means the process is still running.
  EXPECT_FALSE(program.proces().czekaj(std::chrono::milliseconds(800)));

  // The same request with the program's own address in both Host and Origin is accepted, so the
  // refusals above come from those headers and not from the path.
  auto quit =
      rozbierz(wyslij(port, "POST /api/quit HTTP/1.1\r\nHost: 127.0.0.1:" + p +
                                "\r\nOrigin: http://127.0.0.1:" + p + "\r\nContent-Length: 2\r\n\r\n{}")
                   .bajty);
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->cialo, R"({"ok": true})");
  // The reply arrives before the process is gone, so its end is awaited separately; the launcher
  // passes on the program's own status.
  EXPECT_EQ(program.proces().czekaj(std::chrono::seconds(10)), 0);
}

// The deadline-bounded reads wait on WSAPoll: clients that stall must not hold
// the server up, and bodies are read (or refused) as on Linux.
TEST(WindowsStart, StalledClientsChunkedAndOversizedBodies) {
  ProgramWindows program;
  const unsigned short port = program.uruchom();
  ASSERT_NE(port, 0);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  // One client sends nothing, so the server waits for a request line; the other declares 10 bytes
  // of body and sends 2, so it waits for the remaining 8.
  std::thread cichy([&] { wyslij(port, "", std::chrono::seconds(3)); });
  std::thread krotki([&] {
    wyslij(port, "POST /nic HTTP/1.1\r\n" + host + "Content-Length: 10\r\n\r\n{}", std::chrono::seconds(3));
  });
  // Gives both clients time to connect and stall before the cases below ask for their answers.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  struct Przypadek {
    std::string zadanie;
    int status;
    std::string cialo;
  };
  // The first chunked body is the single byte {, which is not valid JSON, hence 400. The second
  // joins chunks of 3 and 5 bytes into {"a": 1}, so it passes that check and fails only on the
  // unknown path, hence 404. The last declares one byte more than the limit and sends no body, so
  // its 413 can come only from the declared length.
  const Przypadek PRZYPADKI[] = {
      {"GET /api/ping HTTP/1.1\r\n" + host + "\r\n", 200,
       R"({"ok": true, "demo": true, "licznik": {"zapytania": 0, "checki": 0, "konta": 0, "z_cache": 0, )"
       R"("limit_wyczerpany": false}})"},
      {"POST /nic HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n0\r\n\r\n", 400,
       R"({"blad": "nieprawidlowe zadanie"})"},
      {"POST /nic HTTP/1.1\r\n" + host +
           "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n5\r\n\": 1}\r\n0\r\n\r\n",
       404, R"({"blad": "nie znaleziono"})"},
      {"POST /api/verify HTTP/1.1\r\n" + host + "Content-Length: " + std::to_string(MAX_CIALO_ZAPYTANIA + 1) +
           "\r\n\r\n",
       413, R"j({"blad": "plik jest za duży (ponad 256 MB)"})j"},
  };
  for (const auto& c : PRZYPADKI) {
    auto o = rozbierz(wyslij(port, c.zadanie).bajty);
    ASSERT_TRUE(o) << c.zadanie;
    EXPECT_EQ(o->status, c.status) << c.zadanie;
    EXPECT_EQ(o->cialo, c.cialo) << c.zadanie;
  }
  // Both threads use port, and the second also host, by reference, so they must finish before
  // these go out of scope.
  cichy.join();
  krotki.join();
}

}  // namespace
}  // namespace wira::test

// The watchdog over the real executable, and the per-connection read limit.
// Slow by nature (minutes): CTest runs them beside the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/klient_http.h"
#include "support/program.h"

namespace wira::test {
namespace {

using namespace std::chrono_literals;
using Zegar = std::chrono::steady_clock;

double sekundy_od(Zegar::time_point t) { return std::chrono::duration<double>(Zegar::now() - t).count(); }

// Starts the program and returns the moment it was started.
Zegar::time_point uruchom(Program& p) {
  auto start = Zegar::now();
  p.uruchom();
  EXPECT_NE(p.czekaj_na_start(), 0);
  return start;
}

void czekaj_do(Zegar::time_point start, std::chrono::seconds ile) {
  std::this_thread::sleep_until(start + ile);
}

TEST(Watchdog, WithNoRequestTheProcessEndsBetween120And135sWithStatusZero) {
  Program p;
  auto start = uruchom(p);
  EXPECT_FALSE(p.proces().czekaj(119s));
  EXPECT_EQ(p.proces().czekaj(20s), 0);
  double czas = sekundy_od(start);
  EXPECT_GT(czas, 120.0);
  EXPECT_LT(czas, 135.5);
}

TEST(Watchdog, RefusedMethodsMalformedAndForeignRequestsDoNotCountAsActivity) {
  Program p;
  auto start = uruchom(p);
  czekaj_do(start, 30s);
  EXPECT_EQ(rozbierz(wyslij(p.port(), "PUT / HTTP/1.1\r\n\r\n").bajty).value_or(OdpowiedzHttp{}).status, 501);
  EXPECT_EQ(rozbierz(wyslij(p.port(), "GARBAGE\r\n\r\n").bajty).value_or(OdpowiedzHttp{}).status, 400);
  EXPECT_EQ(rozbierz(wyslij(p.port(), "GET /api/ping HTTP/1.1\r\nHost: evil.example\r\n\r\n").bajty)
                .value_or(OdpowiedzHttp{})
                .status,
            403);
  EXPECT_EQ(p.proces().czekaj(110s), 0);
  EXPECT_LT(sekundy_od(start), 135.5);
}

TEST(Watchdog, A404StillCountsAsActivity) {
  Program p;
  auto start = uruchom(p);
  czekaj_do(start, 30s);
  EXPECT_EQ(rozbierz(wyslij(p.port(), zadanie_get("/nic")).bajty).value_or(OdpowiedzHttp{}).status, 404);
  EXPECT_FALSE(p.proces().czekaj(119s));  // 149 s after start, 119 s after the request
  EXPECT_EQ(p.proces().czekaj(20s), 0);
  EXPECT_LT(sekundy_od(start), 30 + 135.5);
}

TEST(SlowConnections, SilentAndShortBodyClientsAreClosedAtTheReadLimit) {
  Program p;
  uruchom(p);
  OdpowiedzSurowa cichy, krotki;
  double czas_cichego = 0, czas_krotkiego = 0;
  std::thread t1([&] {
    auto t = Zegar::now();
    cichy = wyslij(p.port(), "", 90s);
    czas_cichego = sekundy_od(t);
  });
  std::thread t2([&] {
    auto t = Zegar::now();
    krotki = wyslij(p.port(), "POST /nic HTTP/1.1\r\nContent-Length: 10\r\n\r\n{}", 90s);
    czas_krotkiego = sekundy_od(t);
  });
  t1.join();
  t2.join();
  EXPECT_TRUE(cichy.zamknieta);
  EXPECT_TRUE(krotki.zamknieta);
  EXPECT_TRUE(cichy.bajty.empty());
  // A body that stopped coming is answered; a request that never came is not.
  const auto o = rozbierz(krotki.bajty).value_or(OdpowiedzHttp{});
  EXPECT_EQ(o.linia_statusu, "HTTP/1.0 408 Request Timeout") << krotki.bajty;
  EXPECT_THAT(o.cialo, testing::StartsWith(R"({"blad": ")")) << krotki.bajty;
  for (double czas : {czas_cichego, czas_krotkiego}) {
    EXPECT_GE(czas, 59.0);
    EXPECT_LE(czas, 75.0);
  }
}

}  // namespace
}  // namespace wira::test

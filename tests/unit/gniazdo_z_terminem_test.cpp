// The connection socket's two kinds of deadline over a loopback pair: one for
// all reads together (the headers), or one for each read (a body that keeps
// coming, however slowly).
#include "shell/gniazdo_z_terminem.h"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <string>
#include <thread>

namespace wira::shell {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

class GniazdoZTerminemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tcp::acceptor akceptor(ioc_, {asio::ip::make_address_v4("127.0.0.1"), 0});
    nadawca_.connect(akceptor.local_endpoint());
    akceptor.accept(odbiorca_);
  }
  void TearDown() override {
    if (watek_.joinable()) watek_.join();
  }

  // The peer sends `ile` bytes, one every `przerwa`, on a thread of its own.
  void nadawaj(int ile, std::chrono::milliseconds przerwa) {
    watek_ = std::thread([this, ile, przerwa] {
      for (int i = 0; i < ile; ++i) {
        std::this_thread::sleep_for(przerwa);
        boost::system::error_code ec;
        asio::write(nadawca_, asio::buffer("x", 1), ec);
        if (ec) return;
      }
    });
  }

  // Reads until `ile` bytes came or a read failed; the bytes read and the failure.
  std::pair<std::size_t, boost::beast::error_code> czytaj(GniazdoZTerminem& g, std::size_t ile) {
    std::size_t przeczytane = 0;
    boost::beast::error_code ec;
    char bufor[16];
    while (przeczytane < ile && !ec) przeczytane += g.read_some(asio::buffer(bufor), ec);
    return {przeczytane, ec};
  }

  asio::io_context ioc_;
  tcp::socket nadawca_{ioc_};
  tcp::socket odbiorca_{ioc_};
  std::thread watek_;
};

// 15 bytes over at least 1.5 s, 0.1 s apart: far within 2 s for each, beyond 1 s for all.
constexpr int BAJTY = 15;
constexpr auto PRZERWA = 100ms;
constexpr auto LIMIT = 2s;

TEST_F(GniazdoZTerminemTest, EachReadHasItsOwnLimitSoAPeerThatKeepsSendingIsReadToTheEnd) {
  GniazdoZTerminem g(odbiorca_);
  g.limit_bez_postepu(LIMIT);
  nadawaj(BAJTY, PRZERWA);
  const auto [przeczytane, ec] = czytaj(g, BAJTY);
  EXPECT_EQ(przeczytane, static_cast<std::size_t>(BAJTY));
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(g.przeczytane(), static_cast<std::uint64_t>(BAJTY));
}

TEST_F(GniazdoZTerminemTest, OneLimitForAllReadsEndsTheSameSteadyPeer) {
  GniazdoZTerminem g(odbiorca_);
  g.termin_za(LIMIT / 2);
  nadawaj(BAJTY, PRZERWA);
  const auto [przeczytane, ec] = czytaj(g, BAJTY);
  EXPECT_LT(przeczytane, static_cast<std::size_t>(BAJTY));
  EXPECT_EQ(ec, boost::beast::error::timeout) << ec.message();
}

TEST_F(GniazdoZTerminemTest, APeerThatStopsEndsTheReadAfterTheLimitWithoutProgress) {
  GniazdoZTerminem g(odbiorca_);
  g.limit_bez_postepu(LIMIT);
  nadawaj(2, 10ms);
  const auto start = std::chrono::steady_clock::now();
  const auto [przeczytane, ec] = czytaj(g, 3);
  EXPECT_EQ(przeczytane, 2u);
  EXPECT_EQ(ec, boost::beast::error::timeout) << ec.message();
  EXPECT_GE(std::chrono::steady_clock::now() - start, LIMIT);
}

TEST_F(GniazdoZTerminemTest, AWholeLimitSetAfterwardsReplacesTheLimitOfEachRead) {
  GniazdoZTerminem g(odbiorca_);
  g.limit_bez_postepu(10s);
  g.termin_za(LIMIT / 2);
  nadawaj(BAJTY, PRZERWA);
  EXPECT_EQ(czytaj(g, BAJTY).second, boost::beast::error::timeout);
}

}  // namespace
}  // namespace wira::shell

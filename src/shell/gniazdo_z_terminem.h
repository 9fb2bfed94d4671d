// A connection's socket read and written synchronously by Beast, each operation
// bounded by a deadline. The socket costs its one descriptor and nothing more:
// no event loop of its own, unlike an asynchronous stream with a timer.
#pragma once

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "shell/platforma.h"

namespace wira::shell {

// SyncReadStream and SyncWriteStream over a socket that the constructor puts in
// non-blocking mode (which may throw). A read or write that the peer leaves
// waiting past the deadline fails with beast::error::timeout.
class GniazdoZTerminem {
 public:
  explicit GniazdoZTerminem(boost::asio::ip::tcp::socket& gniazdo) : gniazdo_(gniazdo) {
    gniazdo_.non_blocking(true);
  }

  // Every read and write from now on must end by now + `ile` (one limit for all
  // of them together, like a timer set once for a whole request read).
  void termin_za(std::chrono::milliseconds ile) {
    termin_ = Zegar::now() + ile;
    bez_postepu_.reset();
  }

  // From now on each read and write has `ile` of its own, counted from its
  // start: a peer that keeps sending (or reading), however slowly, is never
  // cut off, one that stops for `ile` is. Until the next termin_za.
  void limit_bez_postepu(std::chrono::milliseconds ile) { bez_postepu_ = ile; }

  // Bytes read so far, for the report of a connection cut off.
  std::uint64_t przeczytane() const { return przeczytane_; }

  template <typename Bufory>
  std::size_t read_some(const Bufory& bufory, boost::beast::error_code& ec) {
    const std::size_t n = wykonaj(false, ec, [&] { return gniazdo_.read_some(bufory, ec); });
    przeczytane_ += n;
    return n;
  }
  template <typename Bufory>
  std::size_t read_some(const Bufory& bufory) {
    boost::beast::error_code ec;
    const std::size_t n = read_some(bufory, ec);
    if (ec) throw boost::beast::system_error(ec);
    return n;
  }

  template <typename Bufory>
  std::size_t write_some(const Bufory& bufory, boost::beast::error_code& ec) {
    return wykonaj(true, ec, [&] { return gniazdo_.write_some(bufory, ec); });
  }
  template <typename Bufory>
  std::size_t write_some(const Bufory& bufory) {
    boost::beast::error_code ec;
    const std::size_t n = write_some(bufory, ec);
    if (ec) throw boost::beast::system_error(ec);
    return n;
  }

 private:
  using Zegar = std::chrono::steady_clock;

  template <typename Operacja>
  std::size_t wykonaj(bool do_zapisu, boost::beast::error_code& ec, Operacja operacja) {
    const Zegar::time_point termin = bez_postepu_ ? Zegar::now() + *bez_postepu_ : termin_;
    for (;;) {
      const std::size_t n = operacja();
      if (ec != boost::asio::error::would_block) return n;
      const auto zostalo = std::chrono::ceil<std::chrono::milliseconds>(termin - Zegar::now());
      if (zostalo.count() <= 0 ||
          !czekaj_na_gniazdo(static_cast<std::uintptr_t>(gniazdo_.native_handle()), do_zapisu, zostalo)) {
        ec = boost::beast::error::timeout;
        return 0;
      }
    }
  }

  boost::asio::ip::tcp::socket& gniazdo_;
  Zegar::time_point termin_ = Zegar::now();
  std::optional<std::chrono::milliseconds> bez_postepu_;
  std::uint64_t przeczytane_ = 0;
};

}  // namespace wira::shell

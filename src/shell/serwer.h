// The local HTTP server: Boost.Beast over Asio on 127.0.0.1, one thread per
// connection, one request and one HTTP/1.0 reply per connection.
#pragma once

#include <memory>
#include <string>

#include "shell/kontekst.h"
#include "wynik.h"

namespace wira::shell {

// Time limits of a connection, so that a client that sends nothing or a short
// body does not keep a thread forever: the request line and headers together,
// then each read of the body (60 s without progress; a body that stops gets
// 408), and the whole reply.
inline constexpr int LIMIT_ODCZYTU_S = 60;

class Serwer {
 public:
  // Bound and listening on 127.0.0.1:`port` once this returns; port 0 lets the
  // system pick a free one, which stays ours since the socket stays open.
  // The system's reason instead when the address cannot be bound.
  // The listening socket is not inherited by programs the process starts.
  static Wynik<std::unique_ptr<Serwer>> utworz(unsigned short port);
  ~Serwer();

  unsigned short port() const;

  // Accepts connections on the calling thread, each handed to a detached
  // thread and answered by a Handler over `k` (which must outlive every
  // connection), until an interrupt from the console (SIGINT). A connection costs
  // one descriptor; one that cannot get its descriptor or thread is closed at
  // once with a line on stderr, and accepting goes on.
  void petla(const Kontekst& k);

 private:
  struct Stan;
  explicit Serwer(std::unique_ptr<Stan> stan);
  std::unique_ptr<Stan> stan_;
};

}  // namespace wira::shell

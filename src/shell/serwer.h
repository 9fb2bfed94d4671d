// The local HTTP server: Boost.Beast over Asio on 127.0.0.1, one thread per
// connection, one request and one HTTP/1.0 reply per connection.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace wira::shell {

// Time limit for each read and write on a connection, so that a client that
// sends nothing or a short body does not keep a thread forever.
inline constexpr int LIMIT_ODCZYTU_S = 60;

// Lets the system pick a free port on 127.0.0.1 (bind to port 0, read it,
// close). nullopt with the reason in `blad` on failure.
std::optional<unsigned short> wybierz_port(std::string& blad);

class Serwer {
 public:
  // Bound and listening on 127.0.0.1:`port` once this returns; nullptr with
  // the reason in `blad` when the address cannot be bound.
  static std::unique_ptr<Serwer> utworz(unsigned short port, std::string& blad);
  ~Serwer();

  unsigned short port() const;

  // Accepts connections on the calling thread, each handed to a new detached
  // thread, until an interrupt from the console (SIGINT).
  void petla();

 private:
  struct Stan;
  explicit Serwer(std::unique_ptr<Stan> stan);
  std::unique_ptr<Stan> stan_;
};

}  // namespace wira::shell

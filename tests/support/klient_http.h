// A raw-socket HTTP client for the integration tests: send exactly these
// bytes to 127.0.0.1, read the whole reply until the server closes.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wira::test {

struct OdpowiedzSurowa {
  std::string bajty;       // everything received
  bool zamknieta = false;  // the server closed the connection (as opposed to our time limit)
};

// Sends `zadanie` and reads until the server closes or `limit` passes.
// With `zamknij_zapis` our side is shut for writing after sending.
OdpowiedzSurowa wyslij(unsigned short port, std::string_view zadanie,
                       std::chrono::milliseconds limit = std::chrono::seconds(20),
                       bool zamknij_zapis = false);

struct OdpowiedzHttp {
  std::string linia_statusu;  // e.g. "HTTP/1.0 200 OK"
  int status = 0;
  std::vector<std::pair<std::string, std::string>> naglowki;
  std::string cialo;

  std::optional<std::string> naglowek(std::string_view nazwa) const;
  std::vector<std::string> nazwy_naglowkow() const;
};

// Splits a raw reply; nullopt when it has no complete header block.
std::optional<OdpowiedzHttp> rozbierz(const std::string& bajty);

// GET/POST helpers building a minimal HTTP/1.1 request.
std::string zadanie_get(std::string_view cel);
std::string zadanie_post(std::string_view cel, std::string_view cialo);
// The same POST with `cialo` sent chunked, in chunks of at most `kawalek` bytes.
std::string zadanie_post_kawalkami(std::string_view cel, std::string_view cialo, std::size_t kawalek);

}  // namespace wira::test

// The raw-socket client: POSIX sockets and poll, nothing clever.
#include "support/klient_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace wira::test {

// Exchanges exact bytes with a server on the loopback address and takes the reply apart. The
// zadanie_ builders make the request text, wyslij sends it over a new connection and collects what
// comes back, and rozbierz splits those bytes into status, headers and body. The end of a reply is
// the server's close or the time limit; Content-Length is not consulted.
OdpowiedzSurowa wyslij(unsigned short port, std::string_view zadanie, std::chrono::milliseconds limit,
                       bool zamknij_zapis) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("socket failed");
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_port = htons(port);
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres) != 0) {
    close(s);
    throw std::runtime_error("connect failed to port " + std::to_string(port));
  }
  std::size_t wyslane = 0;
  while (wyslane < zadanie.size()) {
    // send may take only part of the data, hence the running offset. Without MSG_NOSIGNAL, writing
    // to a connection the server has closed would raise SIGPIPE and by default end the whole test
    // process.
    ssize_t n = send(s, zadanie.data() + wyslane, zadanie.size() - wyslane, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close early (e.g. a refused request)
    wyslane += static_cast<std::size_t>(n);
  }
  // Only the sending half is shut: the server sees the end of input, while the reply can still be
  // read.
  if (zamknij_zapis) shutdown(s, SHUT_WR);

  OdpowiedzSurowa wynik;
  // One deadline covers the whole reply, so a server that trickles bytes cannot extend it. The
  // time spent connecting and sending is not counted.
  auto koniec = std::chrono::steady_clock::now() + limit;
  char bufor[65536];
  for (;;) {
    auto zostalo =
        std::chrono::duration_cast<std::chrono::milliseconds>(koniec - std::chrono::steady_clock::now());
    if (zostalo.count() <= 0) break;
    pollfd p{s, POLLIN, 0};
    // A time-out and an interrupted poll both go back to the top, where the remaining time decides
    // whether to stop.
    if (poll(&p, 1, static_cast<int>(zostalo.count())) <= 0) continue;
    ssize_t n = recv(s, bufor, sizeof bufor, 0);
    // Zero is an orderly close and a negative result an error such as a reset; both are reported
    // as closed by the server.
    if (n <= 0) {
      wynik.zamknieta = true;
      break;
    }
    wynik.bajty.append(bufor, static_cast<std::size_t>(n));
  }
  close(s);
  return wynik;
}

std::optional<std::string> OdpowiedzHttp::naglowek(std::string_view nazwa) const {
  // Names are compared exactly, case included, and the first of several equal headers wins.
  for (const auto& [n, w] : naglowki)
    if (n == nazwa) return w;
  return std::nullopt;
}

std::vector<std::string> OdpowiedzHttp::nazwy_naglowkow() const {
  std::vector<std::string> nazwy;
  for (const auto& [n, w] : naglowki) nazwy.push_back(n);
  return nazwy;
}

std::optional<OdpowiedzHttp> rozbierz(const std::string& bajty) {
  auto koniec = bajty.find("\r\n\r\n");
  if (koniec == std::string::npos) return std::nullopt;
  OdpowiedzHttp o;
  // The view stops before the blank line, so the last header has no line end after it: find then
  // gives npos, substr takes the rest, and the loop ends.
  std::string_view naglowki(bajty.data(), koniec);
  auto linia_konca = naglowki.find("\r\n");
  o.linia_statusu = std::string(naglowki.substr(0, linia_konca));
  // In "HTTP/1.0 200 OK" the version and the space take 9 characters, so the code is at 9 to 11
  // and the line needs at least 12.
  if (o.linia_statusu.size() >= 12) o.status = std::stoi(o.linia_statusu.substr(9, 3));
  while (linia_konca != std::string_view::npos) {
    naglowki.remove_prefix(linia_konca + 2);
    linia_konca = naglowki.find("\r\n");
    std::string_view linia = naglowki.substr(0, linia_konca);
    auto dwukropek = linia.find(": ");
    if (dwukropek == std::string_view::npos) return std::nullopt;
    o.naglowki.emplace_back(std::string(linia.substr(0, dwukropek)),
                            std::string(linia.substr(dwukropek + 2)));
  }
  o.cialo = bajty.substr(koniec + 4);
  return o;
}

std::string zadanie_get(std::string_view cel) {
  return "GET " + std::string(cel) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string zadanie_post(std::string_view cel, std::string_view cialo) {
  return "POST " + std::string(cel) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(cialo.size()) + "\r\n\r\n" +
         std::string(cialo);
}

std::string zadanie_post_kawalkami(std::string_view cel, std::string_view cialo, std::size_t kawalek) {
  std::string z =
      "POST " + std::string(cel) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // A 10-byte body with kawalek 4 goes out as chunks of 4, 4 and 2 bytes, their sizes in hex; an
  // empty body leaves just the closing zero chunk. kawalek must be at least 1 for the loop to
  // advance.
  for (std::size_t i = 0; i < cialo.size(); i += kawalek) {
    const std::string_view czesc = cialo.substr(i, kawalek);
    char rozmiar[20];
    std::snprintf(rozmiar, sizeof rozmiar, "%zx\r\n", czesc.size());
    z += rozmiar;
    z += czesc;
    z += "\r\n";
  }
  return z + "0\r\n\r\n";
}

}  // namespace wira::test

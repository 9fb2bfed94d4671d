// A fake White List register for tests: real HTTPS (Boost.Beast over Asio SSL) on
// 127.0.0.1, answering from a script and recording every request it received.
// Thread-safe: tests may script and inspect it while client threads talk to it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wira::test {

// Which certificate the server presents.
enum class CertyfikatSerwera {
  zaufany,      // signed by the CA in plik_ca(): verification succeeds
  nieznane_ca,  // signed by another CA that no client trusts
};

// One scripted reply. Defaults give "200 OK" with an empty JSON content type.
struct OdpowiedzRejestru {
  int status = 200;
  std::string body;
  std::string content_type = "application/json; charset=utf-8";
  // Further headers, written in this order (e.g. {"Location", "/api/x"}).
  std::vector<std::pair<std::string, std::string>> naglowki;
  // Waits this long after reading the request, before sending anything.
  std::chrono::milliseconds opoznienie{0};
  // After sending this many bytes of the body (headers go first, complete,
  // with the Content-Length of the whole body) the server either closes the
  // connection (zerwij) or goes silent for `przestoj` and then sends the rest.
  std::optional<std::size_t> przerwa_po_bajtach;
  bool zerwij = false;
  // With zerwij: abort with a TCP reset (SO_LINGER 0) instead of a plain close.
  bool resetuj = false;
  std::chrono::milliseconds przestoj{0};
  // The Content-Length to declare instead of the body's size; with
  // bez_dlugosci none at all (the body ends when the connection closes).
  std::optional<std::size_t> deklarowana_dlugosc;
  bool bez_dlugosci = false;

  static OdpowiedzRejestru json(std::string body, int status = 200);
  static OdpowiedzRejestru przekierowanie(int status, std::string location);
};

// What the server received, as sent.
struct ZapytanieRejestru {
  std::string metoda;   // "GET"
  std::string cel;      // the raw request target, "/api/search/...?date=..."
  std::string sciezka;  // the target up to '?'
  std::string query;    // after '?', still encoded; empty without one
  std::string wersja;   // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> naglowki;  // name as spelled, value; in order
  // When the request had been read, and when the reply was sent in full or
  // broken off (unset while it is still being answered).
  std::chrono::steady_clock::time_point przybycie;
  std::optional<std::chrono::steady_clock::time_point> odeslanie;

  // The value of the first header of that name (case-insensitive), if any.
  std::optional<std::string> naglowek(const std::string& nazwa) const;
  // The accounts a search asks for (the path after /api/search/bank-accounts/,
  // split at commas), in order; empty for any other request.
  std::vector<std::string> konta_wyszukiwania() const;
};

class FalszywyRejestr {
 public:
  // Starts listening on 127.0.0.1 at an ephemeral port; ready when the constructor returns.
  explicit FalszywyRejestr(CertyfikatSerwera certyfikat = CertyfikatSerwera::zaufany);
  // Stops accepting, interrupts delays and joins every connection thread.
  ~FalszywyRejestr();
  FalszywyRejestr(const FalszywyRejestr&) = delete;
  FalszywyRejestr& operator=(const FalszywyRejestr&) = delete;

  std::uint16_t port() const;
  // "https://127.0.0.1:<port>" and the register's base address "<that>/api".
  std::string adres() const;
  std::string api_url() const;

  // Replies are taken first from the queue, in order; when it is empty, from
  // the default handler; without one, "404" with an empty body.
  void dodaj(OdpowiedzRejestru odpowiedz);
  void domyslnie(std::function<OdpowiedzRejestru(const ZapytanieRejestru&)> obsluga);
  // Each later connection waits this long before the TLS handshake (connect time-outs).
  void wstrzymaj_uzgadnianie(std::chrono::milliseconds czas);

  // Every request read so far, in arrival order.
  std::vector<ZapytanieRejestru> zapytania() const;
  std::size_t liczba_zapytan() const;
  // TCP connections accepted so far (including ones whose handshake failed).
  std::size_t liczba_polaczen() const;

  // PEM file of the CA that signs the trusted server certificate; generated
  // once per process in a temporary directory. Give it as the CA file
  // (UstawieniaApi::plik_ca, or the program's SSL_CERT_FILE).
  static const std::string& plik_ca();

 private:
  struct Stan;
  std::unique_ptr<Stan> stan_;
};

// A loopback port on which nothing listens (bound, then closed).
std::uint16_t zamkniety_port();

}  // namespace wira::test

// A fake White List register for tests: real HTTPS (Boost.Beast over Asio SSL) on
// 127.0.0.1, answering from a script and recording every request it received.
// Thread-safe: tests may script and inspect it while client threads talk to it.
#pragma once

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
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

// The register's content behind a FalszywyRejestr, for runs of the real program:
// searches answered from a table of accounts, NIP checks from a set of assigned
// pairs, request ids numbered ("req-1", "chk-2", ...), the daily limit after a
// number of searches or checks, and when each request came. Thread-safe.
// Declare it before the FalszywyRejestr it serves: the server's threads call it.
class WykazTestowy {
 public:
  // The subjects (register JSON) an account is listed with.
  void podmioty(const std::string& konto, nlohmann::json lista);
  // Accounts outside the table are listed without subjects, or, after this call,
  // each with one subject named "FIRMA <account>".
  void kazde_konto_ma_firme();
  void przypisz(const std::string& nip, const std::string& konto);
  // Every NIP–account pair answers "TAK".
  void przypisz_wszystkie();
  // The answer a check of this NIP gets instead.
  void awaria_sprawdzenia(const std::string& nip, OdpowiedzRejestru o);
  // Searches (checks) after the first `n` answer 429 WL-191; INT_MAX lifts the
  // limit. A refused search comes after 300 ms, so that polling sees the step.
  void limit_wyszukiwan_po(int n);
  void limit_sprawdzen_po(int n);
  // How long every search, or every answer, waits before it is sent.
  void zwloka_wyszukiwania(std::chrono::milliseconds z);
  void zwloka(std::chrono::milliseconds z);
  // Makes `r` answer from this content.
  void podlacz(FalszywyRejestr& r);
  // When the requests whose path starts so were answered, in that order.
  std::vector<std::chrono::steady_clock::time_point> czasy(const std::string& poczatek_sciezki) const;

 private:
  OdpowiedzRejestru odpowiedz(const ZapytanieRejestru& z);
  OdpowiedzRejestru wyszukanie(const std::vector<std::string>& konta);
  OdpowiedzRejestru sprawdzenie(const std::string& nip, const std::string& nrb);

  mutable std::mutex m_;
  std::map<std::string, nlohmann::json> podmioty_;
  bool kazde_konto_ma_firme_ = false;
  std::set<std::pair<std::string, std::string>> przypisane_;
  bool przypisz_wszystkie_ = false;
  std::map<std::string, OdpowiedzRejestru> awarie_;
  int limit_wyszukiwan_ = INT_MAX, limit_sprawdzen_ = INT_MAX;
  int wyszukiwania_ = 0, sprawdzenia_ = 0, numer_ = 0;
  std::chrono::milliseconds zwloka_wyszukiwania_{0}, zwloka_{0};
  std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> przybycia_;
};

// Expects the requests, taken in order of arrival, each to arrive at least
// `sekundy` after the one before it was answered in full: the pacing gate's rule.
void oczekuj_odstepow(std::vector<ZapytanieRejestru> zapytania, double sekundy);

// A loopback port on which nothing listens (bound, then closed).
std::uint16_t zamkniety_port();

}  // namespace wira::test

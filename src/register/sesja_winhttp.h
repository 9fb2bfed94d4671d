// What the WinHTTP clients share (the register's transport and the flat file's
// download): one GET over a session of its own, its failures in Polish, and
// UTF-8 to wide text and back. Windows only; included by *_winhttp.cpp files.
#pragma once

#include <windows.h>
// winhttp.h needs windows.h first.
#include <winhttp.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "wynik.h"

namespace wira::winhttp {

std::wstring z_utf8(const std::string& t);
std::string do_utf8(const std::wstring& t);

// Our own text for WinHTTP's (or Winsock's) `kod`, the code appended:
// "przekroczony czas oczekiwania, kod 12002". Wine has no message texts for
// these codes, and Windows would give them in its installation's language.
std::string opis(DWORD kod);

// Whether `kod` means that a request never reached the server: name
// resolution, connecting, TLS set-up or the certificate, the proxy's set-up.
bool niedostarczone(DWORD kod);

// An absolute URL as WinHTTP takes it.
struct Adres {
  std::wstring schemat;  // as written
  bool https = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring sciezka;  // path and query; "/" when the URL has neither
};

// nullopt when `url` cannot be parsed; GetLastError() then says why.
std::optional<Adres> rozloz(const std::wstring& url);

struct Limity {
  std::chrono::seconds polaczenie;  // each attempt to connect, TLS set-up included
  std::chrono::seconds cisza;       // each wait to send or receive
};

// Why a request got no reply: the code (a failed certificate check told
// apart by WinHTTP's flags), whether the request never reached the server,
// and whether it had been sent (the failure came while waiting for the reply).
struct Porazka {
  DWORD kod = 0;
  bool niedostarczone = false;
  bool wyslane = false;
};

// One GET request over a session and a connection of its own: redirects not
// followed, no cookies, no kept connection, the certificate and host name
// checked against the Windows store, automatic proxy detection, else the
// user's Internet settings. One object per request; not thread-safe.
class ZapytanieGet {
 public:
  ZapytanieGet() = default;
  ~ZapytanieGet();
  ZapytanieGet(const ZapytanieGet&) = delete;
  ZapytanieGet& operator=(const ZapytanieGet&) = delete;

  // Sends GET `url` (cracked as `a`, https) with `agent` as its User-Agent and
  // `naglowki` (CRLF-separated, may be empty) added, and waits for the
  // reply's headers. nullopt once they came. Call once.
  std::optional<Porazka> wyslij(const std::wstring& url, const Adres& a, const wchar_t* agent,
                                const std::wstring& naglowki, Limity limity);

  // After a successful wyslij: the reply's status, or why it could not be read.
  Wynik<DWORD> status();
  // The Location header made absolute against `url`, in UTF-8; empty without one.
  std::string przekierowanie(const std::wstring& url);
  // The declared Content-Length, if any.
  std::optional<std::uint64_t> dlugosc();
  // Bytes of the body ready without waiting past the silence limit; 0 at its end.
  Wynik<std::size_t> dostepne();
  // Reads up to `n` bytes of the body into `bufor` (no more than dostepne()
  // said are ready, so that it does not wait); 0 at its end.
  Wynik<std::size_t> czytaj(char* bufor, std::size_t n);

 private:
  HINTERNET sesja_ = nullptr;
  HINTERNET polaczenie_ = nullptr;
  HINTERNET zadanie_ = nullptr;
  DWORD flagi_tls_ = 0;  // written by WinHTTP's callback during the request
};

}  // namespace wira::winhttp

// One GET over WinHTTP for the register's transport and the flat file's
// download: session set-up, the user's proxy, the limits, the texts of
// WinHTTP's failures, and UTF-8 to wide text and back.
#include "register/sesja_winhttp.h"

// shlwapi.h needs windows.h first (from the header above).
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace wira::winhttp {
namespace {

// Carries one HTTPS GET from a fresh WinHTTP session to the end of its reply. wyslij opens the
// session, the connection and the request in that order, sets limits and proxy before sending, and
// returns a Porazka when opening, sending or waiting for the reply fails. The methods that read
// the status, headers and body use the request handle it leaves behind, so they need a wyslij that
// returned nullopt. A failed certificate check reaches wyslij through flagi_tls_, which WinHTTP's
// callback fills while the request runs. The handles stay open until the destructor.
const char* tekst_kodu(DWORD kod) {
  switch (kod) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "nie znaleziono adresu serwera";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED:
      return "serwer nie przyjmuje polaczenia";
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:  // what Wine gives for a receive time-out
      return "przekroczony czas oczekiwania";
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case WSAECONNRESET:
    case WSAECONNABORTED:
      return "polaczenie zerwane";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "niepoprawna odpowiedz serwera";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "nieudane zestawienie polaczenia TLS";
    case ERROR_WINHTTP_SECURE_INVALID_CA:
      return "certyfikat serwera od niezaufanego wystawcy";
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      return "certyfikat serwera wystawiony na inna nazwe";
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return "certyfikat serwera wygasl lub jeszcze nie obowiazuje";
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return "certyfikat serwera odwolany";
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
      return "nie mozna sprawdzic odwolania certyfikatu serwera";
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
      return "niepoprawny certyfikat serwera";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "blad kanalu TLS";
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
      return "serwer wymaga certyfikatu klienta";
    case ERROR_WINHTTP_AUTODETECTION_FAILED:
      return "nie wykryto ustawien serwera posredniczacego";
    case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
      return "nie mozna pobrac skryptu serwera posredniczacego";
    case ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT:
      return "bledny skrypt serwera posredniczacego";
    case ERROR_WINHTTP_INVALID_URL:
      return "niepoprawny adres";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "nieobslugiwany protokol w adresie";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "zapytanie przerwane";
    case ERROR_NOT_ENOUGH_MEMORY:
      return "brak pamieci";
    default:
      return "blad WinHTTP";
  }
}

// A failed check of the certificate, told by the flags of WinHTTP's callback.
DWORD kod_z_flag(DWORD flagi, DWORD kod) {
  // One certificate can fail several checks at once, and the first match here wins: an unknown
  // issuer together with a past date gives ERROR_WINHTTP_SECURE_INVALID_CA.
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) return ERROR_WINHTTP_SECURE_INVALID_CA;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return ERROR_WINHTTP_SECURE_CERT_REVOKED;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED) return ERROR_WINHTTP_SECURE_CERT_REV_FAILED;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT) return ERROR_WINHTTP_SECURE_INVALID_CERT;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) return ERROR_WINHTTP_SECURE_CHANNEL_ERROR;
  return kod;
}

// `kontekst` is the address of flagi_tls_, handed over in WinHttpSendRequest, and for this status
// `info` points to the failure flags. They are OR-ed in, so that a second notification does not
// erase the first.
void CALLBACK przy_bledzie_tls(HINTERNET, DWORD_PTR kontekst, DWORD status, LPVOID info, DWORD) {
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && kontekst && info)
    *reinterpret_cast<DWORD*>(kontekst) |= *static_cast<DWORD*>(info);
}

DWORD milisekundy(std::chrono::seconds s) { return static_cast<DWORD>(s.count() * 1000); }

// Windows 8.1 and later: automatic proxy detection, then the user's Internet settings.
// Elsewhere WinHttpOpen refuses that access type, and the request asks for the
// user's settings itself (ustaw_proxy_uzytkownika).
HINTERNET otworz_sesje(const wchar_t* agent, bool& automatyczny) {
  HINTERNET s = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  // Noted before the fallback below, which would make `s` non-null as well.
  automatyczny = s != nullptr;
  if (!s)
    s = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  return s;
}

// Tries automatic detection and the configuration script first, then the proxy entered by hand;
// with neither, the request keeps the session's direct access. Must run before sending.
void ustaw_proxy_uzytkownika(HINTERNET sesja, HINTERNET zadanie, const std::wstring& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&ie)) return;
  WINHTTP_PROXY_INFO z_wykrycia{};
  bool wykryty = false;
  if (ie.fAutoDetect || ie.lpszAutoConfigUrl) {
    WINHTTP_AUTOPROXY_OPTIONS o{};
    if (ie.lpszAutoConfigUrl) {
      o.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
      o.lpszAutoConfigUrl = ie.lpszAutoConfigUrl;
    }
    if (ie.fAutoDetect) {
      o.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
      o.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    o.fAutoLogonIfChallenged = TRUE;
    wykryty = WinHttpGetProxyForUrl(sesja, url.c_str(), &o, &z_wykrycia);
  }
  // A detection that worked wins over the manual proxy even if its answer is to connect directly.
  if (wykryty) {
    WinHttpSetOption(zadanie, WINHTTP_OPTION_PROXY, &z_wykrycia, sizeof z_wykrycia);
  } else if (ie.lpszProxy) {
    WINHTTP_PROXY_INFO reczny{WINHTTP_ACCESS_TYPE_NAMED_PROXY, ie.lpszProxy, ie.lpszProxyBypass};
    WinHttpSetOption(zadanie, WINHTTP_OPTION_PROXY, &reczny, sizeof reczny);
  }
  // WinHTTP allocated these strings and leaves them to the caller to free. This comes last because
  // the proxy structures above point to them.
  for (LPWSTR t : {ie.lpszAutoConfigUrl, ie.lpszProxy, ie.lpszProxyBypass, z_wykrycia.lpszProxy,
                   z_wykrycia.lpszProxyBypass})
    if (t) GlobalFree(t);
}

// The limits, no redirect, no cookies, no kept connection. Wine ignores WinHttpSetTimeouts
// for receiving unless the receive time-outs are also set one by one.
void ustaw_zadanie(HINTERNET sesja, HINTERNET zadanie, Limity l) {
  const DWORD polaczenie = milisekundy(l.polaczenie), cisza = milisekundy(l.cisza);
  // The four times are name resolution, connecting, sending and receiving, so `polaczenie` fills
  // the first two and `cisza` the last two.
  WinHttpSetTimeouts(sesja, static_cast<int>(polaczenie), static_cast<int>(polaczenie),
                     static_cast<int>(cisza), static_cast<int>(cisza));
  WinHttpSetOption(zadanie, WINHTTP_OPTION_CONNECT_TIMEOUT, const_cast<DWORD*>(&polaczenie), sizeof(DWORD));
  for (DWORD opcja :
       {WINHTTP_OPTION_SEND_TIMEOUT, WINHTTP_OPTION_RECEIVE_TIMEOUT, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT})
    WinHttpSetOption(zadanie, opcja, const_cast<DWORD*>(&cisza), sizeof(DWORD));
  // A 3xx reply is thus handed over as it came, and status and przekierowanie can report it.
  DWORD polityka = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(zadanie, WINHTTP_OPTION_REDIRECT_POLICY, &polityka, sizeof polityka);
  // Else WinHTTP adds "Connection: Keep-Alive"; the connection is closed after the reply anyway.
  DWORD bez = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
  WinHttpSetOption(zadanie, WINHTTP_OPTION_DISABLE_FEATURE, &bez, sizeof bez);
}

}  // namespace

// The first call only measures, the second writes. Passing the length keeps the terminator out of
// the count, and empty text returns early because the API rejects a length of 0. Bytes that are
// not valid UTF-8 become U+FFFD instead of failing. The two bytes of "ż" give one wide character.
std::wstring z_utf8(const std::string& t) {
  if (t.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0);
  std::wstring wynik(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), wynik.data(), n);
  return wynik;
}

std::string do_utf8(const std::wstring& t) {
  if (t.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0, nullptr, nullptr);
  std::string wynik(static_cast<std::size_t>(n), '\0');
  // The last two arguments must be null for CP_UTF8, or the call fails.
  WideCharToMultiByte(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), wynik.data(), n, nullptr, nullptr);
  return wynik;
}

std::string opis(DWORD kod) { return std::string(tekst_kodu(kod)) + ", kod " + std::to_string(kod); }

// wyslij asks this only about a failure while waiting for the reply; a failed send counts as
// undelivered whatever its code.
bool niedostarczone(DWORD kod) {
  switch (kod) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
    case ERROR_WINHTTP_AUTODETECTION_FAILED:
    case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
    case ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT:
      return true;
    // Time-outs and broken connections land here, since the server may already have the request by
    // then.
    default:
      return false;
  }
}

std::optional<Adres> rozloz(const std::wstring& url) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  // A non-zero length beside a null pointer asks for a pointer into `url` and the part's real
  // length. The parts are not null-terminated, so they are copied by length below.
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &c)) return std::nullopt;
  Adres a;
  a.schemat.assign(c.lpszScheme, c.dwSchemeLength);
  a.https = c.nScheme == INTERNET_SCHEME_HTTPS;
  a.host.assign(c.lpszHostName, c.dwHostNameLength);
  a.port = c.nPort;
  // WinHTTP splits off the query: for "/a?b=1" the path is "/a" and the extra part "?b=1".
  a.sciezka =
      std::wstring(c.lpszUrlPath, c.dwUrlPathLength) + std::wstring(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (a.sciezka.empty()) a.sciezka = L"/";
  return a;
}

// Closes children before parents: request, connection, session. Handles that wyslij never got to
// open are null and skipped.
ZapytanieGet::~ZapytanieGet() {
  for (HINTERNET h : {zadanie_, polaczenie_, sesja_})
    if (h) WinHttpCloseHandle(h);
}

std::optional<Porazka> ZapytanieGet::wyslij(const std::wstring& url, const Adres& a, const wchar_t* agent,
                                            const std::wstring& naglowki, Limity limity) {
  bool automatyczny = false;
  // Each step runs only if the one before gave a handle, so one check below serves all three and
  // GetLastError belongs to the call that failed.
  sesja_ = otworz_sesje(agent, automatyczny);
  if (sesja_) polaczenie_ = WinHttpConnect(sesja_, a.host.c_str(), a.port, 0);
  if (polaczenie_)
    zadanie_ = WinHttpOpenRequest(polaczenie_, L"GET", a.sciezka.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  if (!zadanie_) return Porazka{GetLastError(), false, false};
  ustaw_zadanie(sesja_, zadanie_, limity);
  if (!automatyczny) ustaw_proxy_uzytkownika(sesja_, zadanie_, url);
  if (!naglowki.empty())
    WinHttpAddRequestHeaders(zadanie_, naglowki.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  WinHttpSetStatusCallback(zadanie_, przy_bledzie_tls, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

  // WinHTTP keeps this address for the callback, so the object must stay where it is while the
  // request lives; that is why it cannot be copied.
  const auto kontekst = reinterpret_cast<DWORD_PTR>(&flagi_tls_);
  // Sending failed: whatever it was, the request did not reach the server.
  if (!WinHttpSendRequest(zadanie_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          kontekst))
    return Porazka{kod_z_flag(flagi_tls_, GetLastError()), true, false};
  if (!WinHttpReceiveResponse(zadanie_, nullptr)) {
    // A time-out here gives code 12002 with `niedostarczone` false and `wyslane` true: the server
    // may have acted on the request.
    const DWORD kod = kod_z_flag(flagi_tls_, GetLastError());
    return Porazka{kod, niedostarczone(kod), true};
  }
  return std::nullopt;
}

Wynik<DWORD> ZapytanieGet::status() {
  DWORD status = 0, rozmiar = sizeof status;
  if (!WinHttpQueryHeaders(zadanie_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return blad(opis(GetLastError()));
  return status;
}

std::string ZapytanieGet::przekierowanie(const std::wstring& url) {
  DWORD rozmiar = 0;
  // Meant to fail: with no buffer it reports the size needed, in bytes and with the terminator.
  // Any other error, such as a missing header, gives empty text.
  WinHttpQueryHeaders(zadanie_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &rozmiar,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || rozmiar == 0) return {};
  std::wstring lokalizacja(rozmiar / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(zadanie_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, lokalizacja.data(),
                           &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return {};
  // After success `rozmiar` no longer counts the terminator: for "/x" it was 6 bytes above and is
  // 4 here, so 2 characters remain.
  lokalizacja.resize(rozmiar / sizeof(wchar_t));
  std::wstring pelny(url.size() + lokalizacja.size() + 16, L'\0');
  DWORD dlugosc = static_cast<DWORD>(pelny.size());
  // A relative Location takes its scheme and host from `url`, an absolute one replaces it. A
  // result that does not fit the buffer gives empty text; on success `dlugosc` is the length
  // without the terminator.
  if (UrlCombineW(url.c_str(), lokalizacja.c_str(), pelny.data(), &dlugosc, 0) != S_OK) return {};
  pelny.resize(dlugosc);
  return do_utf8(pelny);
}

std::optional<std::uint64_t> ZapytanieGet::dlugosc() {
  wchar_t tekst[32] = {};
  DWORD rozmiar = sizeof tekst;
  // Read as text because the plain number flag yields only 32 bits, too few for a body of 4 GiB or
  // more. A header that does not fit the 32 characters counts as absent.
  if (!WinHttpQueryHeaders(zadanie_, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, tekst,
                           &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  wchar_t* koniec = nullptr;
  const unsigned long long wartosc = wcstoull(tekst, &koniec, 10);
  if (koniec == tekst) return std::nullopt;
  return wartosc;
}

Wynik<std::size_t> ZapytanieGet::dostepne() {
  DWORD ile = 0;
  if (!WinHttpQueryDataAvailable(zadanie_, &ile)) return blad(opis(GetLastError()));
  return std::size_t{ile};
}

Wynik<std::size_t> ZapytanieGet::czytaj(char* bufor, std::size_t n) {
  DWORD przeczytane = 0;
  // WinHTTP counts in a DWORD. Without the cap, an `n` of exactly 4 GiB would turn into 0, and the
  // empty read would look like the end of the body.
  const DWORD ile = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  if (!WinHttpReadData(zadanie_, bufor, ile, &przeczytane)) return blad(opis(GetLastError()));
  return std::size_t{przeczytane};
}

}  // namespace wira::winhttp

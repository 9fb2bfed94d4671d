// The register transport on WinHTTP: a fresh session (and so a fresh connection)
// for every request, the User-Agent and Accept of our own, no redirect followed
// here, certificates checked against the Windows store, the system's proxy.
#include <windows.h>
// winhttp.h and shlwapi.h need windows.h first.
#include <shlwapi.h>
#include <winhttp.h>

#include <cstddef>
#include <cwchar>
#include <string>
#include <utility>

#include "register/api_url.h"
#include "register/bledy_api.h"
#include "register/transport.h"
#include "wynik.h"

namespace wira {
namespace {

constexpr const wchar_t* AGENT = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0";
constexpr const wchar_t* ACCEPT = L"Accept: application/json";

// Closes a WinHTTP handle when it goes out of scope.
class Uchwyt {
 public:
  explicit Uchwyt(HINTERNET h) : h_(h) {}
  ~Uchwyt() {
    if (h_) WinHttpCloseHandle(h_);
  }
  Uchwyt(const Uchwyt&) = delete;
  Uchwyt& operator=(const Uchwyt&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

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
  WideCharToMultiByte(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), wynik.data(), n, nullptr, nullptr);
  return wynik;
}

// Our own texts: Wine has no message texts for WinHTTP's codes, and Windows
// would give them in the language of its installation.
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

std::string opis(DWORD kod) { return std::string(tekst_kodu(kod)) + ", kod " + std::to_string(kod); }

// A failed check of the certificate, told by the flags of WinHTTP's callback.
DWORD kod_z_flag(DWORD flagi, DWORD kod) {
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) return ERROR_WINHTTP_SECURE_INVALID_CA;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return ERROR_WINHTTP_SECURE_CERT_REVOKED;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED) return ERROR_WINHTTP_SECURE_CERT_REV_FAILED;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT) return ERROR_WINHTTP_SECURE_INVALID_CERT;
  if (flagi & WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) return ERROR_WINHTTP_SECURE_CHANNEL_ERROR;
  return kod;
}

void CALLBACK przy_bledzie_tls(HINTERNET, DWORD_PTR kontekst, DWORD status, LPVOID info, DWORD) {
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && kontekst && info)
    *reinterpret_cast<DWORD*>(kontekst) |= *static_cast<DWORD*>(info);
}

// The codes that mean the request never reached the server.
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
    default:
      return false;
  }
}

DWORD milisekundy(std::chrono::seconds s) { return static_cast<DWORD>(s.count() * 1000); }

// Windows 8.1 and later: automatic proxy detection, then the user's Internet settings.
// Elsewhere WinHttpOpen refuses that access type, and the request asks for the
// user's settings itself (ustaw_proxy_uzytkownika).
Uchwyt otworz_sesje(bool& automatyczny) {
  HINTERNET s = WinHttpOpen(AGENT, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  automatyczny = s != nullptr;
  if (!s)
    s = WinHttpOpen(AGENT, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  return Uchwyt(s);
}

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
  if (wykryty) {
    WinHttpSetOption(zadanie, WINHTTP_OPTION_PROXY, &z_wykrycia, sizeof z_wykrycia);
  } else if (ie.lpszProxy) {
    WINHTTP_PROXY_INFO reczny{WINHTTP_ACCESS_TYPE_NAMED_PROXY, ie.lpszProxy, ie.lpszProxyBypass};
    WinHttpSetOption(zadanie, WINHTTP_OPTION_PROXY, &reczny, sizeof reczny);
  }
  for (LPWSTR t : {ie.lpszAutoConfigUrl, ie.lpszProxy, ie.lpszProxyBypass, z_wykrycia.lpszProxy,
                   z_wykrycia.lpszProxyBypass})
    if (t) GlobalFree(t);
}

// The limits, the redirect policy, no cookies, no kept connection. Wine ignores WinHttpSetTimeouts
// for receiving unless the receive time-outs are also set one by one.
void ustaw_zadanie(HINTERNET sesja, HINTERNET zadanie, const UstawieniaApi& u) {
  const DWORD polaczenie = milisekundy(u.limit_polaczenia), cisza = milisekundy(u.limit_ciszy);
  WinHttpSetTimeouts(sesja, static_cast<int>(polaczenie), static_cast<int>(polaczenie),
                     static_cast<int>(cisza), static_cast<int>(cisza));
  WinHttpSetOption(zadanie, WINHTTP_OPTION_CONNECT_TIMEOUT, const_cast<DWORD*>(&polaczenie), sizeof(DWORD));
  for (DWORD opcja :
       {WINHTTP_OPTION_SEND_TIMEOUT, WINHTTP_OPTION_RECEIVE_TIMEOUT, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT})
    WinHttpSetOption(zadanie, opcja, const_cast<DWORD*>(&cisza), sizeof(DWORD));
  DWORD polityka = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(zadanie, WINHTTP_OPTION_REDIRECT_POLICY, &polityka, sizeof polityka);
  // Else WinHTTP adds "Connection: Keep-Alive"; the connection is closed after the reply anyway.
  DWORD bez = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
  WinHttpSetOption(zadanie, WINHTTP_OPTION_DISABLE_FEATURE, &bez, sizeof bez);
}

// The Location of a redirect, made absolute against the URL that was asked for.
std::string dokad(HINTERNET zadanie, const std::wstring& url) {
  DWORD rozmiar = 0;
  WinHttpQueryHeaders(zadanie, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &rozmiar,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || rozmiar == 0) return {};
  std::wstring lokalizacja(rozmiar / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(zadanie, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, lokalizacja.data(),
                           &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return {};
  lokalizacja.resize(rozmiar / sizeof(wchar_t));
  std::wstring pelny(url.size() + lokalizacja.size() + 16, L'\0');
  DWORD dlugosc = static_cast<DWORD>(pelny.size());
  if (UrlCombineW(url.c_str(), lokalizacja.c_str(), pelny.data(), &dlugosc, 0) != S_OK) return {};
  pelny.resize(dlugosc);
  return do_utf8(pelny);
}

// Whether the reply declares a length above `limit`: refused before its body, as with libcurl.
bool zapowiada_za_duzo(HINTERNET zadanie, std::size_t limit) {
  wchar_t tekst[32] = {};
  DWORD rozmiar = sizeof tekst;
  if (!WinHttpQueryHeaders(zadanie, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, tekst,
                           &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return false;
  wchar_t* koniec = nullptr;
  const unsigned long long dlugosc = wcstoull(tekst, &koniec, 10);
  return koniec != tekst && dlugosc > limit;
}

// The whole body, at most `limit` bytes, or why it could not be read.
WynikOperacji czytaj_body(HINTERNET zadanie, std::size_t limit, std::string& body) {
  if (zapowiada_za_duzo(zadanie, limit)) return blad(tekst_za_duzej_odpowiedzi());
  for (;;) {
    DWORD dostepne = 0;
    if (!WinHttpQueryDataAvailable(zadanie, &dostepne)) return blad(opis(GetLastError()));
    if (dostepne == 0) return Gotowe{};
    if (dostepne > limit - body.size()) return blad(tekst_za_duzej_odpowiedzi());
    const std::size_t bylo = body.size();
    body.resize(bylo + dostepne);
    DWORD przeczytane = 0;
    if (!WinHttpReadData(zadanie, body.data() + bylo, dostepne, &przeczytane))
      return blad(opis(GetLastError()));
    body.resize(bylo + przeczytane);
    if (przeczytane == 0) return Gotowe{};
  }
}

// A failure before any reply: undelivered ones name the register's host.
std::string tekst_bledu(DWORD kod, DWORD flagi_tls) {
  kod = kod_z_flag(flagi_tls, kod);
  return niedostarczone(kod) ? tekst_braku_polaczenia(host_api(), opis(kod)) : opis(kod);
}

}  // namespace

Wynik<Odebrane> wyslij_get(const std::string& url, const UstawieniaApi& u) {
  const std::wstring wurl = z_utf8(url);
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wurl.c_str(), 0, 0, &c)) return blad(opis(GetLastError()));
  if (c.nScheme != INTERNET_SCHEME_HTTPS) return blad("adres zapytania nie jest adresem https");
  const std::wstring host(c.lpszHostName, c.dwHostNameLength);
  std::wstring sciezka =
      std::wstring(c.lpszUrlPath, c.dwUrlPathLength) + std::wstring(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (sciezka.empty()) sciezka = L"/";

  bool automatyczny = false;
  Uchwyt sesja = otworz_sesje(automatyczny);
  if (!sesja) return blad(opis(GetLastError()));
  Uchwyt polaczenie(WinHttpConnect(sesja.get(), host.c_str(), c.nPort, 0));
  Uchwyt zadanie(polaczenie ? WinHttpOpenRequest(polaczenie.get(), L"GET", sciezka.c_str(), nullptr,
                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                 WINHTTP_FLAG_SECURE)
                            : nullptr);
  if (!zadanie) return blad(opis(GetLastError()));
  ustaw_zadanie(sesja.get(), zadanie.get(), u);
  if (!automatyczny) ustaw_proxy_uzytkownika(sesja.get(), zadanie.get(), wurl);
  WinHttpAddRequestHeaders(zadanie.get(), ACCEPT, static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  WinHttpSetStatusCallback(zadanie.get(), przy_bledzie_tls, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

  DWORD flagi_tls = 0;
  const auto kontekst = reinterpret_cast<DWORD_PTR>(&flagi_tls);
  if (!WinHttpSendRequest(zadanie.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          kontekst)) {
    const DWORD kod = GetLastError();
    // Sending failed: whatever it was, the request did not reach the server.
    return blad(tekst_braku_polaczenia(host_api(), opis(kod_z_flag(flagi_tls, kod))));
  }
  if (!WinHttpReceiveResponse(zadanie.get(), nullptr)) return blad(tekst_bledu(GetLastError(), flagi_tls));
  DWORD status = 0, rozmiar = sizeof status;
  if (!WinHttpQueryHeaders(zadanie.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &rozmiar, WINHTTP_NO_HEADER_INDEX))
    return blad(opis(GetLastError()));
  Odebrane wynik;
  wynik.status = static_cast<long>(status);
  if (status >= 300 && status <= 399) wynik.przekierowanie = dokad(zadanie.get(), wurl);
  if (WynikOperacji body = czytaj_body(zadanie.get(), u.max_odpowiedzi, wynik.body); !body.ok()) {
    wynik.body.clear();
    wynik.blad_ciala = body.blad();
  }
  return wynik;
}

CzesciUrl rozloz_url(const std::string& url) {
  const std::wstring wurl = z_utf8(url);
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wurl.c_str(), 0, 0, &c)) return {};
  std::string schemat = do_utf8(std::wstring(c.lpszScheme, c.dwSchemeLength));
  for (char& z : schemat)
    if (z >= 'A' && z <= 'Z') z = static_cast<char>(z - 'A' + 'a');
  return CzesciUrl{std::move(schemat), do_utf8(std::wstring(c.lpszHostName, c.dwHostNameLength))};
}

}  // namespace wira

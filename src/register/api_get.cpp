// api_get on libcurl: a fresh easy handle (and so a fresh connection) for every
// request and every redirect, exactly two headers of our own, redirects
// followed here so that only the listed statuses and only https are taken.
#include "register/api_get.h"

#include <curl/curl.h>
#include <stdlib.h>

#include <memory>
#include <mutex>

#include "register/api_url.h"
#include "register/bledy_api.h"
#include "register/licznik.h"

namespace wira {
namespace {

void zainicjuj_curl() {
  static std::once_flag raz;
  std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The final reply of one request, or the failure's text.
struct Odebrane {
  long status = 0;
  std::string body;
  std::string przekierowanie;  // absolute Location, when the reply has one
  std::string blad;            // set when no reply came
};

// The body as it arrives, cut off once it passes the limit.
struct Cialo {
  std::string& tekst;
  std::size_t limit;
  bool za_duze = false;
};

size_t dopisz(char* dane, size_t rozmiar, size_t ile, void* cel) {
  Cialo& c = *static_cast<Cialo*>(cel);
  const size_t n = rozmiar * ile;
  if (n > c.limit - c.tekst.size()) {
    c.za_duze = true;
    return CURL_WRITEFUNC_ERROR;  // libcurl stops receiving at once
  }
  c.tekst.append(dane, n);
  return n;
}

bool tylko_ascii(const std::string& url) {
  for (unsigned char c : url)
    if (c >= 0x80) return false;
  return true;
}

struct Naglowki {
  curl_slist* lista = nullptr;
  Naglowki() {
    lista = curl_slist_append(lista, NAGLOWEK_ACCEPT);
    lista = curl_slist_append(lista, NAGLOWEK_USER_AGENT);
  }
  ~Naglowki() { curl_slist_free_all(lista); }
};

void ustaw(CURL* h, const std::string& url, const UstawieniaApi& u, const Naglowki& n, Cialo& body,
           char* bufor_bledu) {
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, n.lista);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca = getenv("SSL_CERT_FILE"); ca && *ca) curl_easy_setopt(h, CURLOPT_CAINFO, ca);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(u.limit_polaczenia.count()));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(u.limit_ciszy.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for DNS time-outs
  // A declared length above the limit is refused before the body; the write callback catches the rest.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(u.max_odpowiedzi));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, dopisz);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, bufor_bledu);
}

Odebrane wyslij(const std::string& url, const UstawieniaApi& u) {
  Odebrane wynik;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  if (!h) {
    wynik.blad = "nie mozna utworzyc zapytania (curl_easy_init)";
    return wynik;
  }
  Naglowki naglowki;
  char bufor_bledu[CURL_ERROR_SIZE] = {};
  Cialo body{wynik.body, u.max_odpowiedzi};
  ustaw(h.get(), url, u, naglowki, body, bufor_bledu);
  const CURLcode kod = curl_easy_perform(h.get());
  if (body.za_duze || kod == CURLE_FILESIZE_EXCEEDED) {
    wynik.body.clear();
    wynik.body.shrink_to_fit();
    wynik.blad = tekst_za_duzej_odpowiedzi();
    return wynik;
  }
  if (kod != CURLE_OK) {
    const std::string powod = *bufor_bledu ? bufor_bledu : curl_easy_strerror(kod);
    curl_off_t po_tls = 0;
    curl_easy_getinfo(h.get(), CURLINFO_APPCONNECT_TIME_T, &po_tls);
    wynik.blad = niedostarczone(kod, po_tls > 0) ? tekst_braku_polaczenia(host_api(), powod) : powod;
    return wynik;
  }
  curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &wynik.status);
  char* dokad = nullptr;
  if (curl_easy_getinfo(h.get(), CURLINFO_REDIRECT_URL, &dokad) == CURLE_OK && dokad)
    wynik.przekierowanie = dokad;
  return wynik;
}

bool przekierowujacy(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool adres_https(const std::string& url) {
  CURLU* u = curl_url();
  char* schemat = nullptr;
  bool wynik = false;
  if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &schemat, 0) == CURLUE_OK && schemat) {
    wynik = std::string(schemat) == "https";  // curl gives the scheme in lower case
    curl_free(schemat);
  }
  curl_url_cleanup(u);
  return wynik;
}

WynikApi porazka(std::string tekst) { return WynikApi{std::nullopt, std::move(tekst)}; }

WynikApi z_odpowiedzi(const Odebrane& o) {
  if (o.status >= 200 && o.status <= 299) {
    if (auto body = czytaj_json(o.body)) return WynikApi{std::move(body), {}};
    return porazka("odpowiedz rejestru (HTTP " + std::to_string(o.status) +
                   ") nie jest poprawnym JSON w UTF-8");
  }
  BladHttp blad = blad_http(o.status, o.body);
  if (blad.limit) LICZNIK_API.ustaw_limit();
  return porazka(std::move(blad.tekst));
}

}  // namespace

WynikApi api_get(const std::string& url) { return api_get(url, UstawieniaApi{}); }

WynikApi api_get(const std::string& url, const UstawieniaApi& ustawienia) {
  zainicjuj_curl();
  std::string adres = url;
  for (int przekierowania = 0;; ++przekierowania) {
    if (!tylko_ascii(adres)) return porazka("adres zapytania zawiera znaki spoza ASCII");
    Odebrane o = wyslij(adres, ustawienia);
    if (!o.blad.empty()) return porazka(std::move(o.blad));
    if (!przekierowujacy(o.status) || o.przekierowanie.empty()) return z_odpowiedzi(o);
    if (przekierowania == ustawienia.max_przekierowan)
      return porazka("zbyt wiele przekierowan (ponad " + std::to_string(ustawienia.max_przekierowan) + ")");
    if (!adres_https(o.przekierowanie)) return porazka("przekierowanie poza https: " + o.przekierowanie);
    adres = std::move(o.przekierowanie);
  }
}

}  // namespace wira

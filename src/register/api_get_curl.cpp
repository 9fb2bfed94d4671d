// The register transport on libcurl: a fresh easy handle (and so a fresh
// connection) for every request, exactly two headers of our own, no redirect
// followed here, certificates checked against the given CA bundle or the system's store.
#include "register/api_get_curl.h"

#include <curl/curl.h>
#include <stdlib.h>

#include <memory>
#include <mutex>

#include "register/api_url.h"
#include "register/bledy_api.h"
#include "register/transport.h"

namespace wira {
namespace {

void zainicjuj_curl() {
  static std::once_flag raz;
  std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
  if (!u.plik_ca.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, u.plik_ca.c_str());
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

// One part of a parsed URL; empty when it has none.
std::string czesc_url(CURLU* u, CURLUPart czesc) {
  std::string wynik;
  char* tekst = nullptr;
  if (curl_url_get(u, czesc, &tekst, 0) == CURLUE_OK && tekst) {
    wynik = tekst;
    curl_free(tekst);
  }
  return wynik;
}

}  // namespace

bool niedostarczone(int kod_curl, bool polaczenie_gotowe) {
  switch (static_cast<CURLcode>(kod_curl)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SEND_ERROR:
      return true;
    case CURLE_OPERATION_TIMEDOUT:
      return !polaczenie_gotowe;
    default:
      return false;
  }
}

Wynik<Odebrane> wyslij_get(const std::string& url, const UstawieniaApi& u) {
  zainicjuj_curl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  if (!h) return blad("nie mozna utworzyc zapytania (curl_easy_init)");
  Odebrane wynik;
  Naglowki naglowki;
  char bufor_bledu[CURL_ERROR_SIZE] = {};
  Cialo body{wynik.body, u.max_odpowiedzi};
  ustaw(h.get(), url, u, naglowki, body, bufor_bledu);
  const CURLcode kod = curl_easy_perform(h.get());
  curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &wynik.status);
  char* dokad = nullptr;
  if (curl_easy_getinfo(h.get(), CURLINFO_REDIRECT_URL, &dokad) == CURLE_OK && dokad)
    wynik.przekierowanie = dokad;
  std::string powod;
  if (body.za_duze || kod == CURLE_FILESIZE_EXCEEDED) {
    powod = tekst_za_duzej_odpowiedzi();
  } else if (kod != CURLE_OK) {
    powod = *bufor_bledu ? bufor_bledu : curl_easy_strerror(kod);
    curl_off_t po_tls = 0;
    curl_easy_getinfo(h.get(), CURLINFO_APPCONNECT_TIME_T, &po_tls);
    if (wynik.status == 0 && niedostarczone(kod, po_tls > 0))
      return blad(tekst_braku_polaczenia(host_braku_polaczenia(url, u), powod));
  }
  if (powod.empty()) return wynik;
  if (wynik.status == 0) return blad(powod);  // no status line came
  wynik.body.clear();
  wynik.blad_ciala = std::move(powod);
  return wynik;
}

// curl gives the scheme in lower case.
CzesciUrl rozloz_url(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  return CzesciUrl{czesc_url(u.get(), CURLUPART_SCHEME), czesc_url(u.get(), CURLUPART_HOST)};
}

}  // namespace wira

// api_get over the platform's transport: the URL checks, redirects followed by
// our own code (only the listed statuses, only to https), and the reply turned
// into a body or an error text of its kind.
#include "register/api_get.h"

#include "register/bledy_api.h"
#include "register/transport.h"
#include "text/utf8.h"

namespace wira {
namespace {

bool adres_https(const std::string& url) { return rozloz_url(url).schemat == "https"; }

// Any status but success and a redirect that can be followed: its text comes
// from the status and the body, and a body that could not be read is no text.
bool blad_http_statusu(const Odebrane& o) {
  return (o.status < 200 || o.status > 299) && !(przekierowujacy(o.status) && !o.przekierowanie.empty());
}

Wynik<nlohmann::json> z_odebranego(const Odebrane& o) {
  if (o.status >= 200 && o.status <= 299) {
    if (auto body = czytaj_json(o.body)) return std::move(*body);
    return blad("odpowiedz rejestru (HTTP " + std::to_string(o.status) + ") nie jest poprawnym JSON w UTF-8");
  }
  return blad_http(o.status, o.body);
}

}  // namespace

bool przekierowujacy(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Wynik<nlohmann::json> api_get(const std::string& url) { return api_get(url, UstawieniaApi{}); }

Wynik<nlohmann::json> api_get(const std::string& url, const UstawieniaApi& ustawienia) {
  std::string adres = url;
  for (int przekierowania = 0;; ++przekierowania) {
    if (!text::tylko_ascii(adres)) return blad("adres zapytania zawiera znaki spoza ASCII");
    Wynik<Odebrane> odebrane = wyslij_get(adres, ustawienia);
    if (!odebrane.ok()) return odebrane.jako_blad();
    Odebrane& o = *odebrane;
    if (!o.blad_ciala.empty() && !blad_http_statusu(o)) return blad(o.blad_ciala);
    if (!przekierowujacy(o.status) || o.przekierowanie.empty()) return z_odebranego(o);
    if (przekierowania == ustawienia.max_przekierowan)
      return blad("zbyt wiele przekierowan (ponad " + std::to_string(ustawienia.max_przekierowan) + ")");
    if (!adres_https(o.przekierowanie)) return blad("przekierowanie poza https: " + o.przekierowanie);
    adres = std::move(o.przekierowanie);
  }
}

}  // namespace wira

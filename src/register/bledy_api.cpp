// Error texts of register requests.
#include "register/bledy_api.h"

#include <curl/curl.h>

#include "limity.h"
#include "text/utf8.h"
#include "text/wielkosc_liter.h"
#include "text/znaki.h"

namespace wira {

std::optional<nlohmann::json> czytaj_json(std::string_view body) {
  // nlohmann would skip a leading BOM; a strict UTF-8 JSON reader does not.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  if (!text::poprawne_utf8(body)) return std::nullopt;
  nlohmann::json wartosc = nlohmann::json::parse(body, nullptr, false);
  if (wartosc.is_discarded()) return std::nullopt;
  return wartosc;
}

std::string tekst_czlonka(const nlohmann::json& wartosc) {
  if (wartosc.is_string()) return wartosc.get<std::string>();
  if (wartosc.is_null()) return {};
  return wartosc.dump();
}

BladHttp blad_http(long status, std::string_view body) {
  BladHttp wynik;
  if (const auto j = czytaj_json(body); j && j->is_object()) {
    const auto kod = j->find("code");
    const auto wiadomosc = j->find("message");
    const std::string razem = (kod != j->end() ? tekst_czlonka(*kod) : std::string()) + " " +
                              (wiadomosc != j->end() ? tekst_czlonka(*wiadomosc) : std::string());
    wynik.tekst = text::przytnij_utf8(razem);
  }
  if (wynik.tekst.empty()) wynik.tekst = "HTTP " + std::to_string(status);
  if (status == 429 || text::male_utf8(wynik.tekst).find("limit") != std::string::npos) {
    wynik.tekst = TEKST_LIMITU;
    wynik.limit = true;
  }
  return wynik;
}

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

std::string tekst_za_duzej_odpowiedzi() {
  return "odpowiedz rejestru jest za duza (ponad " + std::to_string(MAX_ODPOWIEDZ_API / (1024 * 1024)) +
         " MB)";
}

std::string tekst_braku_polaczenia(const std::string& host, const std::string& powod) {
  return "brak polaczenia z " + host + " (" + powod + ")";
}

}  // namespace wira

// The archive's download over libcurl (Linux), with the register's TLS rules.
#include <curl/curl.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>

#include "plik_plaski/bledy_pobierania.h"
#include "plik_plaski/mapowanie.h"
#include "plik_plaski/pobieranie.h"
#include "register/api_get.h"

namespace wira::plik_plaski {

namespace {

struct Transfer {
  std::FILE* plik;
  const PostepPobierania* postep;
};

size_t zapisz(char* dane, size_t rozmiar, size_t ile, void* cel) {
  return std::fwrite(dane, rozmiar, ile, static_cast<Transfer*>(cel)->plik) * rozmiar;
}

int postep_curl(void* cel, curl_off_t razem, curl_off_t teraz, curl_off_t, curl_off_t) {
  const auto* t = static_cast<Transfer*>(cel);
  if (*t->postep) (*t->postep)(static_cast<std::uint64_t>(teraz), static_cast<std::uint64_t>(razem));
  return 0;
}

void ustaw(CURL* h, const std::string& adres, Transfer& t, const std::string& plik_ca, char* bufor_bledu) {
  curl_easy_setopt(h, CURLOPT_URL, adres.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(MAKS_PRZEKIEROWAN));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!plik_ca.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, plik_ca.c_str());
  const UstawieniaApi limity;  // the register's
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limity.limit_polaczenia.count()));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limity.limit_ciszy.count()));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, AGENT_POBIERANIA);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, zapisz);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, postep_curl);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, bufor_bledu);
}

// The user's text for a transfer that ended with `kod` or HTTP `status`; empty when it succeeded.
std::string opis_porazki(CURLcode kod, long status, const char* bufor_bledu, std::string_view rrrrmmdd) {
  if (kod == CURLE_OK && status >= 200 && status <= 299) return {};
  if (kod == CURLE_OK) return tekst_statusu_pobierania(status, rrrrmmdd);
  const std::string powod = *bufor_bledu ? bufor_bledu : curl_easy_strerror(kod);
  if (kod == CURLE_PARTIAL_FILE || kod == CURLE_RECV_ERROR || kod == CURLE_OPERATION_TIMEDOUT)
    return tekst_przerwanego_pobierania(powod);
  return tekst_nieudanego_pobierania(powod);
}

}  // namespace

WynikOperacji pobierz_archiwum(const std::string& adres, const std::filesystem::path& plik,
                               std::string_view rrrrmmdd, const std::string& plik_ca,
                               const PostepPobierania& postep) {
  static const CURLcode inicjacja = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)inicjacja;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  if (!h) return blad("Nie udało się pobrać pliku płaskiego (curl_easy_init)");
  std::FILE* f = otworz_plik(plik, "wb");
  if (!f) return blad(TEKST_ZAPISU_POBIERANEGO);
  Transfer t{f, &postep};
  char bufor_bledu[CURL_ERROR_SIZE] = {};
  ustaw(h.get(), adres, t, plik_ca, bufor_bledu);
  const CURLcode kod = curl_easy_perform(h.get());
  long status = 0;
  curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
  const bool zapisany = std::fflush(f) == 0 && !std::ferror(f);
  std::fclose(f);
  std::string porazka = opis_porazki(kod, status, bufor_bledu, rrrrmmdd);
  if (porazka.empty() && !zapisany) porazka = TEKST_ZAPISU_POBIERANEGO;
  if (!porazka.empty()) {
    std::error_code ec;
    std::filesystem::remove(plik, ec);
    return blad(std::move(porazka));
  }
  return Gotowe{};
}

}  // namespace wira::plik_plaski

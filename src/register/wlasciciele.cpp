// Owner search in batches and the NIP check, both cached for the process.
#include "register/wlasciciele.h"

#include <cstdio>

#include "register/bramka.h"
#include "register/licznik.h"
#include "register/odpowiedzi.h"
#include "register/pauza.h"
#include "register/sluchacz_odpowiedzi.h"

namespace wira {

TablicaWspolna<std::pair<std::string, std::string>, RekordWykazu> CACHE;
TablicaWspolna<std::tuple<std::string, std::string, std::string>, std::string> CACHE_CHECK;
SluchaczOdpowiedzi SLUCHACZ_ODPOWIEDZI;

namespace {

std::string krok_paczki(std::size_t n, std::size_t liczba) {
  char bufor[96];
  std::snprintf(bufor, sizeof bufor, "Pytam Białą Listę (paczka %zu z %zu)", n, liczba);
  return bufor;
}

std::string url_wyszukiwania(const LaczeRejestru& lacze, const std::vector<std::string>& paczka,
                             const std::string& dzien) {
  std::string url = lacze.api_url + "/search/bank-accounts/";
  for (std::size_t i = 0; i < paczka.size(); ++i) url += (i ? "," : "") + paczka[i];
  return url + "?date=" + koduj_wartosc(dzien);
}

void pauza(const LaczeRejestru& lacze) {
  if (lacze.czekaj)
    lacze.czekaj(PAUZA_S);
  else
    spij(PAUZA_S);
}

// One request through the link; the counters learn of a spent daily quota here.
WynikApi zapytaj(const LaczeRejestru& lacze, const std::string& url) {
  WynikApi w = lacze.pobierz(url);
  if (w.limit_wyczerpany) LICZNIK_API.ustaw_limit();
  return w;
}

// Looks each occurrence up on its own; returns the accounts still to fetch.
std::vector<std::string> z_cache(const std::vector<std::string>& nrby, const std::string& dzien,
                                 WynikWyszukiwania& wynik) {
  std::vector<std::string> do_pobrania;
  for (const std::string& nrb : nrby) {
    if (auto rekord = CACHE.znajdz({nrb, dzien})) {
      wynik.rekordy.insert_or_assign(nrb, std::move(*rekord));
      LICZNIK_API.dodaj_z_cache();
    } else {
      do_pobrania.push_back(nrb);
    }
  }
  return do_pobrania;
}

}  // namespace

WynikApi api_get_przez_bramke(const std::string& url) {
  return BRAMKA_REJESTRU.przepusc([&] { return api_get(url); });
}

WynikWyszukiwania pobierz_wlascicieli(const std::vector<std::string>& nrby, const std::string& dzien,
                                      const Postep& postep, const LaczeRejestru& lacze) {
  WynikWyszukiwania wynik;
  const std::vector<std::string> do_pobrania = z_cache(nrby, dzien, wynik);
  const std::size_t liczba = (do_pobrania.size() + MAX_PACZKA - 1) / MAX_PACZKA;
  for (std::size_t n = 1; n <= liczba; ++n) {
    const auto od = do_pobrania.begin() + static_cast<std::ptrdiff_t>((n - 1) * MAX_PACZKA);
    const auto do_ = n == liczba ? do_pobrania.end() : od + MAX_PACZKA;
    const std::vector<std::string> paczka(od, do_);
    if (postep) postep(krok_paczki(n, liczba), static_cast<int>(40 + 50 * n / liczba));
    const WynikApi odpowiedz_api = zapytaj(lacze, url_wyszukiwania(lacze, paczka, dzien));
    if (!odpowiedz_api.body.ok()) {
      wynik.stan = blad(odpowiedz_api.body.blad());
      return wynik;
    }
    LICZNIK_API.dodaj_zapytanie(static_cast<long long>(paczka.size()));
    std::vector<std::pair<std::string, RekordWykazu>> odebrane;
    czytaj_odpowiedz_wyszukiwania(*odpowiedz_api.body, paczka.front(),
                                  [&](const std::string& nrb, RekordWykazu r) {
                                    CACHE.zapisz({nrb, dzien}, r);
                                    if (SLUCHACZ_ODPOWIEDZI.wyszukanie) odebrane.emplace_back(nrb, r);
                                    wynik.rekordy.insert_or_assign(nrb, std::move(r));
                                  });
    if (SLUCHACZ_ODPOWIEDZI.wyszukanie) SLUCHACZ_ODPOWIEDZI.wyszukanie(dzien, odebrane);
    if (n < liczba) pauza(lacze);
  }
  return wynik;
}

WynikSprawdzenia sprawdz_nip_konto(const std::string& nip, const std::string& nrb, const std::string& dzien,
                                   const LaczeRejestru& lacze) {
  if (auto z_cache = sprawdz_nip_konto_z_cache(nip, nrb, dzien)) return std::move(*z_cache);
  const WynikApi w = zapytaj(
      lacze, lacze.api_url + "/check/nip/" + nip + "/bank-account/" + nrb + "?date=" + koduj_wartosc(dzien));
  if (!w.body.ok()) return blad(w.body.blad());
  LICZNIK_API.dodaj_check();
  std::string przypisanie = czytaj_odpowiedz_sprawdzenia(*w.body);
  CACHE_CHECK.zapisz({nip, nrb, dzien}, przypisanie);
  if (SLUCHACZ_ODPOWIEDZI.sprawdzenie) SLUCHACZ_ODPOWIEDZI.sprawdzenie(nip, nrb, dzien, przypisanie);
  return przypisanie;
}

std::optional<std::string> sprawdz_nip_konto_z_cache(const std::string& nip, const std::string& nrb,
                                                     const std::string& dzien) {
  auto odpowiedz = CACHE_CHECK.znajdz({nip, nrb, dzien});
  if (odpowiedz) LICZNIK_API.dodaj_z_cache();
  return odpowiedz;
}

}  // namespace wira

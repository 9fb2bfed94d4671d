// Owner search in batches and the NIP check, both cached in the memory they are given.
#include "register/wlasciciele.h"

#include <cstdio>

#include "register/wpisy_wykazu.h"

namespace wira {
namespace {

// Finds the owners of accounts and checks a NIP against an account, asking the register only for
// what the cache lacks. The search splits its accounts into cached and missing, then sends the
// missing ones in batches, one after another; each answered batch is counted, cached, passed to
// the listener and added to the result. The NIP check takes the same steps for a single request. A
// failed request stores nothing, so a later call asks again.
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
Wynik<nlohmann::json> zapytaj(PamiecRejestru& pamiec, const LaczeRejestru& lacze, const std::string& url) {
  Wynik<nlohmann::json> w = lacze.pobierz(url);
  if (!w.ok() && w.rodzaj() == RodzajBledu::limit_dzienny) pamiec.licznik.ustaw_limit();
  return w;
}

// Looks each occurrence up on its own; returns the accounts still to fetch.
std::vector<std::string> z_cache(PamiecRejestru& pamiec, const std::vector<std::string>& nrby,
                                 const std::string& dzien, WynikWyszukiwania& wynik) {
  std::vector<std::string> do_pobrania;
  for (const std::string& nrb : nrby) {
    if (auto rekord = pamiec.cache.znajdz({nrb, dzien})) {
      wynik.rekordy.insert_or_assign(nrb, std::move(*rekord));
      pamiec.licznik.dodaj_z_cache();
    } else {
      // A missing account that is listed twice goes in twice and takes two places in the batches.
      do_pobrania.push_back(nrb);
    }
  }
  return do_pobrania;
}

}  // namespace

WynikWyszukiwania pobierz_wlascicieli(PamiecRejestru& pamiec, const LaczeRejestru& lacze,
                                      const std::vector<std::string>& nrby, const std::string& dzien,
                                      const Postep& postep) {
  WynikWyszukiwania wynik;
  const std::vector<std::string> do_pobrania = z_cache(pamiec, nrby, dzien, wynik);
  // Rounds up: 0 missing accounts give no batch, 30 give one, and 31 give (31 + 29) / 30 = 2.
  const std::size_t liczba = (do_pobrania.size() + MAX_PACZKA - 1) / MAX_PACZKA;
  for (std::size_t n = 1; n <= liczba; ++n) {
    const auto od = do_pobrania.begin() + static_cast<std::ptrdiff_t>((n - 1) * MAX_PACZKA);
    // The last batch may be short, and od + MAX_PACZKA would then pass the end.
    const auto do_ = n == liczba ? do_pobrania.end() : od + MAX_PACZKA;
    const std::vector<std::string> paczka(od, do_);
    // Told before the request goes out; three batches show 56, 73 and 90.
    if (postep) postep(krok_paczki(n, liczba), static_cast<int>(40 + 50 * n / liczba));
    const Wynik<nlohmann::json> wynik_api = zapytaj(pamiec, lacze, url_wyszukiwania(lacze, paczka, dzien));
    if (!wynik_api.ok()) {
      wynik.stan = wynik_api.jako_blad();
      return wynik;
    }
    pamiec.licznik.dodaj_zapytanie(static_cast<long long>(paczka.size()));
    // Collected so that the listener hears of a batch once, after the whole answer was read. A
    // malformed entry throws before that, though entries read earlier stay cached.
    std::vector<std::pair<std::string, RekordWykazu>> dla_sluchacza;
    // The key is the number from the answer, or the batch's first account when there is no entries
    // list, cleaned by nrb_czysty either way. The caller's text must match that form for a later
    // cache hit.
    czytaj_wpisy_wyszukiwania(*wynik_api, paczka.front(), [&](const std::string& nrb, RekordWykazu r) {
      pamiec.cache.zapisz({nrb, dzien}, r);
      if (pamiec.sluchacz.wyszukanie) dla_sluchacza.emplace_back(nrb, r);
      wynik.rekordy.insert_or_assign(nrb, std::move(r));
    });
    if (pamiec.sluchacz.wyszukanie) pamiec.sluchacz.wyszukanie(dzien, dla_sluchacza);
    if (n < liczba) pauza(lacze);
  }
  return wynik;
}

WynikSprawdzenia sprawdz_nip_konto(PamiecRejestru& pamiec, const LaczeRejestru& lacze, const std::string& nip,
                                   const std::string& nrb, const std::string& dzien) {
  if (auto z_cache = sprawdz_nip_konto_z_cache(pamiec, nip, nrb, dzien)) return std::move(*z_cache);
  const Wynik<nlohmann::json> w =
      zapytaj(pamiec, lacze,
              lacze.api_url + "/check/nip/" + nip + "/bank-account/" + nrb + "?date=" + koduj_wartosc(dzien));
  if (!w.ok()) return w.jako_blad();
  pamiec.licznik.dodaj_check();
  // Throws for a malformed answer, which is then counted but not cached.
  std::string przypisanie = czytaj_przypisanie(*w);
  // An empty answer is stored too, and later comes back as a hit with empty text, not as nullopt.
  pamiec.cache_check.zapisz({nip, nrb, dzien}, przypisanie);
  if (pamiec.sluchacz.sprawdzenie) pamiec.sluchacz.sprawdzenie(nip, nrb, dzien, przypisanie);
  return przypisanie;
}

std::optional<std::string> sprawdz_nip_konto_z_cache(PamiecRejestru& pamiec, const std::string& nip,
                                                     const std::string& nrb, const std::string& dzien) {
  auto przypisanie = pamiec.cache_check.znajdz({nip, nrb, dzien});
  if (przypisanie) pamiec.licznik.dodaj_z_cache();
  return przypisanie;
}

}  // namespace wira

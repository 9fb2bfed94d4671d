// The live owner search and NIP check against the register, over the caches,
// counters and listener they are given. Thread-safe: each cache lookup, cache
// store and counter update is one locked step; nothing is locked across a
// request or a pause.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "register/api_get.h"
#include "register/api_url.h"
#include "register/licznik.h"
#include "register/pauza.h"
#include "register/rekordy.h"
#include "register/sluchacz_rejestru.h"
#include "register/tablica_wspolna.h"

namespace wira {

inline constexpr std::size_t MAX_PACZKA = 30;

using KluczRekordu = std::pair<std::string, std::string>;                    // account, date
using KluczSprawdzenia = std::tuple<std::string, std::string, std::string>;  // NIP, account, date

// What the live operations keep between calls. Keys are compared as exact
// text; the date as the caller wrote it.
struct PamiecRejestru {
  TablicaWspolna<KluczRekordu, RekordWykazu> cache;
  TablicaWspolna<KluczSprawdzenia, std::string> cache_check;  // "TAK", "NIE" or empty
  LicznikApi licznik;
  SluchaczRejestru sluchacz;  // set before the first search; empty members do nothing
};

// How the operations reach the register: the request (api_get, unpaced: a
// Rejestr puts its gate in front) and the pause; tests replace either.
struct LaczeRejestru {
  std::string api_url{API_URL_DOMYSLNY};
  std::function<Wynik<nlohmann::json>(const std::string& url)> pobierz = [](const std::string& url) {
    return api_get(url);
  };
  std::function<void(double sekundy)> czekaj;  // empty: really sleep
};

// Owners of `nrby` on `dzien`: cache hits first, the rest in batches of
// MAX_PACZKA, PAUZA_S apart. Stops at the first failed request and returns what
// it has with that error. Throws std::runtime_error for a malformed answer.
WynikWyszukiwania pobierz_wlascicieli(PamiecRejestru& pamiec, const LaczeRejestru& lacze,
                                      const std::vector<std::string>& nrby, const std::string& dzien,
                                      const Postep& postep = {});

// Whether `nrb` is assigned to `nip` on `dzien`. Failures are returned, not
// cached. Throws std::runtime_error for a malformed answer.
WynikSprawdzenia sprawdz_nip_konto(PamiecRejestru& pamiec, const LaczeRejestru& lacze, const std::string& nip,
                                   const std::string& nrb, const std::string& dzien);

// The cached answer of that check (counted in z_cache), or nullopt; sends nothing.
std::optional<std::string> sprawdz_nip_konto_z_cache(PamiecRejestru& pamiec, const std::string& nip,
                                                     const std::string& nrb, const std::string& dzien);

}  // namespace wira

// The live owner search and NIP check against the register, with their
// process-wide caches. Thread-safe: each cache lookup, cache store and counter
// update is one locked step; nothing is locked across a request or a pause.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "register/api_get.h"
#include "register/api_url.h"
#include "register/pauza.h"
#include "register/rekordy.h"
#include "register/tablica_wspolna.h"

namespace wira {

inline constexpr std::size_t MAX_PACZKA = 30;

// (account, date) → record; (NIP, account, date) → "TAK", "NIE" or empty.
// Keys are compared as exact text; the date as the caller wrote it.
extern TablicaWspolna<std::pair<std::string, std::string>, RekordWykazu> CACHE;
extern TablicaWspolna<std::tuple<std::string, std::string, std::string>, std::string> CACHE_CHECK;

// The transport call through the process-wide pacing gate (BRAMKA_REJESTRU).
WynikApi api_get_przez_bramke(const std::string& url);

// How the operations reach the register; tests replace the request or the pause.
struct LaczeRejestru {
  std::string api_url = API_URL();
  std::function<WynikApi(const std::string& url)> pobierz = api_get_przez_bramke;
  std::function<void(double sekundy)> czekaj;  // empty: really sleep
};

// Owners of `nrby` on `dzien`: cache hits first, the rest in batches of
// MAX_PACZKA, PAUZA_S apart. Stops at the first failed request and returns what
// it has with that error. Throws std::runtime_error for a malformed answer.
WynikWyszukiwania pobierz_wlascicieli(const std::vector<std::string>& nrby, const std::string& dzien,
                                      const Postep& postep = {}, const LaczeRejestru& lacze = {});

// Whether `nrb` is assigned to `nip` on `dzien`. Failures are returned, not
// cached. Throws std::runtime_error for a malformed answer.
WynikSprawdzenia sprawdz_nip_konto(const std::string& nip, const std::string& nrb, const std::string& dzien,
                                   const LaczeRejestru& lacze = {});

// The cached answer of that check (counted in z_cache), or nullopt; sends nothing.
std::optional<std::string> sprawdz_nip_konto_z_cache(const std::string& nip, const std::string& nrb,
                                                     const std::string& dzien);

}  // namespace wira

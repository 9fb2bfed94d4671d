// The register operations as the verification run sees them: live or demo,
// chosen once at start-up. Tests pass stubs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "register/licznik.h"
#include "register/pauza.h"
#include "register/potwierdzenia_lokalne.h"
#include "register/rekordy.h"
#include "register/wlasciciele.h"
#include "srodowisko.h"

namespace wira {

struct OperacjeRejestru {
  std::function<WynikWyszukiwania(const std::vector<std::string>& nrby, const std::string& dzien,
                                  const Postep& postep)>
      pobierz_wlascicieli;
  std::function<WynikSprawdzenia(const std::string& nip, const std::string& nrb, const std::string& dzien)>
      sprawdz_nip_konto;
  // A cached check answer, or nullopt, without a request: what a run asks once
  // the register has refused its checks for the daily limit. Empty in demo mode.
  std::function<std::optional<std::string>(const std::string& nip, const std::string& nrb,
                                           const std::string& dzien)>
      sprawdz_nip_konto_z_cache;
  // The pause after each NIP check, given `pauza_s`; does nothing in demo mode.
  std::function<void(double sekundy)> pauza;
  // How long the register wants between NIP checks: its own pacing, not the run's.
  double pauza_s = PAUZA_S;
  // A copy of the counters taken in one piece.
  std::function<StanLicznika()> licznik;
  bool demo = false;
  // Checks answered before the register (the flat file); a pair it confirms
  // gets "TAK" with no request and no pause. Empty: every check goes to the register.
  PotwierdzLokalnie potwierdz_lokalnie;
};

// How the live operations reach the register of `s`: at its api_url, over
// api_get with its host and CA bundle, with real pauses.
LaczeRejestru lacze_na_zywo(const Srodowisko& s);

// Demo operations (the built-in table): no request, cache or counter; their
// counters stay at zero.
OperacjeRejestru operacje_demo();

}  // namespace wira

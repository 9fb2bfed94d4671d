// Live or demo register operations, and the one choice made for the process.
#include "register/operacje.h"

#include <stdlib.h>

#include "register/demo.h"
#include "register/pauza.h"
#include "register/wlasciciele.h"

namespace wira {

bool tryb_demo_ze_srodowiska() {
  const char* wartosc = getenv("WIRA_MOCK");
  return wartosc && *wartosc;
}

OperacjeRejestru operacje_na_zywo() {
  OperacjeRejestru o;
  o.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string& dzien,
                             const Postep& postep) { return pobierz_wlascicieli(nrby, dzien, postep); };
  o.sprawdz_nip_konto = [](const std::string& nip, const std::string& nrb, const std::string& dzien) {
    return sprawdz_nip_konto(nip, nrb, dzien);
  };
  o.sprawdz_nip_konto_z_cache = sprawdz_nip_konto_z_cache;
  o.pauza = spij;
  o.licznik = [] { return LICZNIK_API.kopia(); };
  o.demo = false;
  return o;
}

OperacjeRejestru operacje_demo() {
  OperacjeRejestru o;
  o.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string& dzien,
                             const Postep& postep) { return pobierz_wlascicieli_demo(nrby, dzien, postep); };
  o.sprawdz_nip_konto = sprawdz_nip_konto_demo;
  o.pauza = [](double) {};
  o.licznik = [] { return LICZNIK_API.kopia(); };
  o.demo = true;
  return o;
}

const OperacjeRejestru& operacje_procesu() {
  static const OperacjeRejestru operacje = tryb_demo_ze_srodowiska() ? operacje_demo() : operacje_na_zywo();
  return operacje;
}

}  // namespace wira

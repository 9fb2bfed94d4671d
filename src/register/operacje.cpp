// The demo register operations and the live-or-demo choice.
#include "register/operacje.h"

#include <stdlib.h>

#include "register/demo.h"

namespace wira {

bool tryb_demo_ze_srodowiska() {
  const char* wartosc = getenv("WIRA_MOCK");
  return wartosc && *wartosc;
}

OperacjeRejestru operacje_demo() {
  OperacjeRejestru o;
  o.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string& dzien,
                             const Postep& postep) { return pobierz_wlascicieli_demo(nrby, dzien, postep); };
  o.sprawdz_nip_konto = sprawdz_nip_konto_demo;
  o.pauza = [](double) {};
  o.licznik = [] { return StanLicznika{}; };
  o.demo = true;
  return o;
}

}  // namespace wira

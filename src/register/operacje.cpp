// The demo register operations and the live register's connection.
#include "register/operacje.h"

#include "register/api_url.h"
#include "register/demo.h"

namespace wira {

LaczeRejestru lacze_na_zywo(const Srodowisko& s) {
  LaczeRejestru lacze;
  lacze.api_url = s.api_url;
  // The settings are built once and owned by the lambda, so it stays valid after `s` is gone.
  lacze.pobierz = [u = ustawienia_rejestru(s.api_url, s.plik_ca)](const std::string& url) {
    return api_get(url, u);
  };
  return lacze;
}

OperacjeRejestru operacje_demo() {
  OperacjeRejestru o;
  // The lambda drops the optional fourth parameter, which a std::function of three arguments could
  // not fill in, so the demo wait really sleeps.
  o.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string& dzien,
                             const Postep& postep) { return pobierz_wlascicieli_demo(nrby, dzien, postep); };
  o.sprawdz_nip_konto = sprawdz_nip_konto_demo;
  o.pauza = [](double) {};
  o.licznik = [] { return StanLicznika{}; };
  o.demo = true;
  return o;
}

}  // namespace wira

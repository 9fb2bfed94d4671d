// The register object: its live operations over its own memory and gate, its
// demo operations, and the process's one instance.
#include "register/rejestr.h"

#include <utility>

#include "register/demo.h"
#include "register/pauza.h"

namespace wira {

Rejestr::Rejestr(Tryb tryb, LaczeRejestru lacze)
    : bramka_(std::chrono::duration<double>(PAUZA_S)), lacze_(std::move(lacze)) {
  // Wraps the transport so that each call to lacze_.pobierz takes a turn at the gate. The capture
  // moves the original function out before the assignment replaces it. The inner lambda may
  // capture by reference because the gate runs it before returning.
  lacze_.pobierz = [this, pobierz = std::move(lacze_.pobierz)](const std::string& url) {
    return bramka_.przepusc([&] { return pobierz(url); });
  };
  operacje_ = tryb == Tryb::demo ? demo() : na_zywo();
}

// The lambdas keep `this`, so the Rejestr must outlive every copy of these operations and stay at
// the same address.
OperacjeRejestru Rejestr::na_zywo() {
  OperacjeRejestru o;
  o.pobierz_wlascicieli = [this](const std::vector<std::string>& nrby, const std::string& dzien,
                                 const Postep& postep) {
    return pobierz_wlascicieli(pamiec_, lacze_, nrby, dzien, postep);
  };
  o.sprawdz_nip_konto = [this](const std::string& nip, const std::string& nrb, const std::string& dzien) {
    return sprawdz_nip_konto(pamiec_, lacze_, nip, nrb, dzien);
  };
  o.sprawdz_nip_konto_z_cache = [this](const std::string& nip, const std::string& nrb,
                                       const std::string& dzien) {
    // Gets the memory but not lacze_, so it has no transport to send a request with.
    return sprawdz_nip_konto_z_cache(pamiec_, nip, nrb, dzien);
  };
  // This pause is taken outside the gate, yet its time counts towards the gap, as the gate
  // measures from the previous request's end.
  o.pauza = spij;
  o.licznik = [this] { return licznik(); };
  o.demo = false;
  return o;
}

OperacjeRejestru Rejestr::demo() {
  OperacjeRejestru o = operacje_demo();
  o.licznik = [this] { return licznik(); };
  return o;
}

void Rejestr::ustaw_sluchacza(SluchaczRejestru sluchacz) { pamiec_.sluchacz = std::move(sluchacz); }

// Call before the first request, since the gate reads the path without a lock.
void Rejestr::dziel_bramke(std::filesystem::path plik) { bramka_.dziel_z_procesami(std::move(plik)); }

void Rejestr::zapamietaj_rekord(const KluczRekordu& klucz, RekordWykazu rekord) {
  // Writes straight to the cache, with no request and no turn at the gate.
  pamiec_.cache.zapisz(klucz, std::move(rekord));
}

void Rejestr::zapamietaj_sprawdzenie(const KluczSprawdzenia& klucz, std::string przypisanie) {
  pamiec_.cache_check.zapisz(klucz, std::move(przypisanie));
}

}  // namespace wira

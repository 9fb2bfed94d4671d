// JSON form of the transfer record.
#include "engine/przelew.h"

namespace wira {

nlohmann::ordered_json do_json(const Przelew& p) {
  nlohmann::ordered_json j;
  j["lp"] = p.lp;
  j["nazwa"] = p.nazwa;
  j["nrb"] = p.nrb;
  j["kwota"] = p.kwota;
  j["nip"] = p.nip;
  j["wykaz_nazwa"] = p.wykaz_nazwa;
  j["wykaz_nip"] = p.wykaz_nip;
  j["status_vat"] = p.status_vat;
  j["wynik"] = p.wynik;
  j["request_id"] = p.request_id;
  j["nip_check"] = p.nip_check;
  if (!p.plik_plaski.empty()) j["plik_plaski"] = p.plik_plaski;
  j["zrodlo_statusu"] = p.zrodlo_statusu;
  j["status"] = p.status;
  return j;
}

}  // namespace wira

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
  if (p.mpp) j["mpp"] = true;
  if (!p.mpp_idc.empty()) j["mpp_idc"] = p.mpp_idc;
  if (!p.adres.empty()) j["adres"] = p.adres;
  if (!p.data_zlecenia.empty()) j["data_zlecenia"] = p.data_zlecenia;
  return j;
}

}  // namespace wira

// The transfer record: five members from the readers, eight added by the run.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace wira {

struct Przelew {
  int lp = 0;
  std::string nazwa;
  std::string nrb;
  std::string kwota;
  std::string nip;
  std::string wykaz_nazwa;
  std::string wykaz_nip;
  std::string status_vat;
  int wynik = 0;  // whole percentage once the run is done
  std::string request_id;
  std::string nip_check;
  std::string plik_plaski;  // the flat file's day that answered "TAK"; empty (and no member) otherwise
  std::string zrodlo_statusu = "nazwa";
  std::string status;
};

// The record as JSON, members in their fixed order.
nlohmann::ordered_json do_json(const Przelew& p);

}  // namespace wira

// The transfer record: five members from the readers, eight added by the run, and
// at the end the few that a file can add, written only when present.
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
  // Written only when set: true when `nip` came from a split-payment title.
  bool mpp = false;
  // Written only when non-empty: a split-payment title's IDC that is no valid NIP.
  std::string mpp_idc;
  // Written only when non-empty: the payee's address (Elixir-0 field 9 after the name).
  std::string adres;
  // Written only when non-empty: the order date, YYYY-MM-DD (Elixir-0 field 2, a CSV date column).
  std::string data_zlecenia;
};

// Appends the record as one JSON object in the program's text form (see
// json_tekst.h), members in their fixed order. The only writer of a transfer's JSON.
void dopisz_json(std::string& cel, const Przelew& p);

// The same object as a tree, read back from that text, for the places that
// build the whole document as a tree. The texts must be valid UTF-8.
nlohmann::ordered_json do_json(const Przelew& p);

}  // namespace wira

// The transfer record's JSON text, written member by member without a tree:
// a result document holds one such object per transfer.
#include "engine/przelew.h"

#include <charconv>

#include "json_tekst.h"

namespace wira {
namespace {

void dopisz_czlon(std::string& cel, const char* nazwa, const std::string& wartosc) {
  cel += nazwa;
  dopisz_tekst_json(cel, wartosc);
}

void dopisz_czlon(std::string& cel, const char* nazwa, int wartosc) {
  cel += nazwa;
  char bufor[16];
  cel.append(bufor, std::to_chars(bufor, bufor + sizeof bufor, wartosc).ptr);
}

// The members a file can add, each only when present.
void dopisz_dodatki(std::string& cel, const Przelew& p) {
  if (p.mpp) cel += R"(, "mpp": true)";
  if (!p.mpp_idc.empty()) dopisz_czlon(cel, R"(, "mpp_idc": )", p.mpp_idc);
  if (!p.adres.empty()) dopisz_czlon(cel, R"(, "adres": )", p.adres);
  if (!p.data_zlecenia.empty()) dopisz_czlon(cel, R"(, "data_zlecenia": )", p.data_zlecenia);
}

}  // namespace

void dopisz_json(std::string& cel, const Przelew& p) {
  dopisz_czlon(cel, R"({"lp": )", p.lp);
  dopisz_czlon(cel, R"(, "nazwa": )", p.nazwa);
  dopisz_czlon(cel, R"(, "nrb": )", p.nrb);
  dopisz_czlon(cel, R"(, "kwota": )", p.kwota);
  dopisz_czlon(cel, R"(, "nip": )", p.nip);
  dopisz_czlon(cel, R"(, "wykaz_nazwa": )", p.wykaz_nazwa);
  dopisz_czlon(cel, R"(, "wykaz_nip": )", p.wykaz_nip);
  dopisz_czlon(cel, R"(, "status_vat": )", p.status_vat);
  dopisz_czlon(cel, R"(, "wynik": )", p.wynik);
  dopisz_czlon(cel, R"(, "request_id": )", p.request_id);
  dopisz_czlon(cel, R"(, "nip_check": )", p.nip_check);
  if (!p.plik_plaski.empty()) dopisz_czlon(cel, R"(, "plik_plaski": )", p.plik_plaski);
  dopisz_czlon(cel, R"(, "zrodlo_statusu": )", p.zrodlo_statusu);
  dopisz_czlon(cel, R"(, "status": )", p.status);
  dopisz_dodatki(cel, p);
  cel += '}';
}

nlohmann::ordered_json do_json(const Przelew& p) {
  std::string tekst;
  dopisz_json(tekst, p);
  return nlohmann::ordered_json::parse(tekst);
}

}  // namespace wira

// The transfer record's JSON text, written member by member without a tree
// (a result document holds one such object per transfer), and its rare members.
#include "engine/przelew.h"

#include <charconv>

#include "json_tekst.h"

namespace wira {
namespace {

// `nazwa` goes in raw and must bring its own separator, quotes and colon; only the value passes
// through dopisz_tekst_json.
void dopisz_czlon(std::string& cel, const char* nazwa, std::string_view wartosc) {
  cel += nazwa;
  dopisz_tekst_json(cel, wartosc);
}

void dopisz_czlon(std::string& cel, const char* nazwa, int wartosc) {
  cel += nazwa;
  // A 32-bit int takes at most 11 characters with its sign, so to_chars cannot run out of room and
  // its error code is not read.
  char bufor[16];
  cel.append(bufor, std::to_chars(bufor, bufor + sizeof bufor, wartosc).ptr);
}

// The members a file can add, each only when present.
void dopisz_dodatki(std::string& cel, const readers::Dodatki& d) {
  if (d.mpp) cel += R"(, "mpp": true)";
  if (!d.mpp_idc.empty()) dopisz_czlon(cel, R"(, "mpp_idc": )", d.mpp_idc);
  if (!d.adres.empty()) dopisz_czlon(cel, R"(, "adres": )", d.adres);
  if (!d.data_zlecenia.empty()) dopisz_czlon(cel, R"(, "data_zlecenia": )", d.data_zlecenia);
}

// The one empty object that every unset Rzadkie reads from, so reading never allocates.
const RzadkieCzlony BRAK_RZADKICH;

}  // namespace

Rzadkie::Rzadkie(const Rzadkie& inne)
    : czlony_(inne.czlony_ ? std::make_unique<RzadkieCzlony>(*inne.czlony_) : nullptr) {}

Rzadkie& Rzadkie::operator=(const Rzadkie& inne) {
  // The copy is made before the old members are released, so a failed allocation leaves the target
  // as it was.
  if (this != &inne) czlony_ = inne.czlony_ ? std::make_unique<RzadkieCzlony>(*inne.czlony_) : nullptr;
  return *this;
}

// A reference taken while nothing is set points at the shared empty object and will not show what
// zmien() adds later.
const RzadkieCzlony& Rzadkie::operator*() const { return czlony_ ? *czlony_ : BRAK_RZADKICH; }

RzadkieCzlony& Rzadkie::zmien() {
  if (!czlony_) czlony_ = std::make_unique<RzadkieCzlony>();
  return *czlony_;
}

void dopisz_json(std::string& cel, const Przelew& p) {
  // `lp` has to come first: its literal opens the object, and every later one starts with a comma.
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
  // Left out when empty, unlike its neighbours, which are written even as empty strings.
  if (!p.rzadkie->plik_plaski.empty()) dopisz_czlon(cel, R"(, "plik_plaski": )", p.rzadkie->plik_plaski);
  dopisz_czlon(cel, R"(, "zrodlo_statusu": )", p.zrodlo_statusu);
  dopisz_czlon(cel, R"(, "status": )", p.status);
  dopisz_dodatki(cel, p.rzadkie->z_pliku);
  cel += '}';
}

nlohmann::ordered_json przelew_json(const Przelew& p) {
  std::string tekst;
  dopisz_json(tekst, p);
  // parse throws if the text is not valid JSON; ordered_json keeps the members in the order
  // written.
  return nlohmann::ordered_json::parse(tekst);
}

}  // namespace wira

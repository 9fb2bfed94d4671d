// The texts of the job records.
#include "shell/rekord_zadania.h"

#include <nlohmann/json.hpp>

#include "json_tekst.h"

namespace wira::shell {

// Running and failed records are built as JSON objects whose keys keep insertion order; a finished
// one is joined as text around two constants, which dokument_rekordu matches to cut the result
// back out without parsing.
std::string rekord_praca(const std::string& krok, int procent) {
  nlohmann::ordered_json j;
  j["stan"] = "praca";
  j["krok"] = krok;
  j["procent"] = procent;
  return json_tekst(j);
}

std::string rekord_blad(const std::string& blad) {
  nlohmann::ordered_json j;
  j["stan"] = "blad";
  j["blad"] = blad;
  return json_tekst(j);
}

// `wynik` goes in verbatim, neither parsed nor escaped, so it must already be one complete JSON
// value.
std::string rekord_gotowe(std::string_view wynik) {
  std::string tekst;
  tekst.reserve(POCZATEK_REKORDU_GOTOWE.size() + wynik.size() + KONIEC_REKORDU_GOTOWE.size());
  tekst += POCZATEK_REKORDU_GOTOWE;
  tekst += wynik;
  tekst += KONIEC_REKORDU_GOTOWE;
  return tekst;
}

std::string_view dokument_rekordu(std::string_view rekord) {
  // The opening ends in a space and the closing is "}", so they cannot overlap: a text passing
  // both tests is long enough for the subtraction below not to wrap.
  if (!rekord.starts_with(POCZATEK_REKORDU_GOTOWE) || !rekord.ends_with(KONIEC_REKORDU_GOTOWE)) return {};
  return rekord.substr(POCZATEK_REKORDU_GOTOWE.size(),
                       rekord.size() - POCZATEK_REKORDU_GOTOWE.size() - KONIEC_REKORDU_GOTOWE.size());
}

}  // namespace wira::shell

// The transfer record: five members from the readers, eight added by the run, and
// at the end the few that a file can add, written only when present.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/staly_tekst.h"
#include "readers/rekord.h"

namespace wira {

// The members that few transfers have, each written only when set.
struct RzadkieCzlony {
  std::string plik_plaski;   // the flat file's day that answered "TAK"
  readers::Dodatki z_pliku;  // what the file adds: split payment, address, order date
};

// RzadkieCzlony held apart, allocated only once one is set: every transfer of a
// run is in memory beside the result text, and most have none of them. Copies
// are deep, so a Przelew keeps plain value semantics.
class Rzadkie {
 public:
  Rzadkie() = default;
  Rzadkie(const Rzadkie& inne);
  Rzadkie& operator=(const Rzadkie& inne);
  Rzadkie(Rzadkie&&) noexcept = default;
  Rzadkie& operator=(Rzadkie&&) noexcept = default;

  // The members, all empty when none was ever set.
  const RzadkieCzlony& operator*() const;
  const RzadkieCzlony* operator->() const { return &**this; }
  // For writing; makes the held members on first use.
  RzadkieCzlony& zmien();

 private:
  std::unique_ptr<RzadkieCzlony> czlony_;
};

// Declared in JSON order but for `wynik`, kept beside `lp` so that no padding
// is spent on two ints; dopisz_json fixes the order of the text.
struct Przelew {
  int lp = 0;
  int wynik = 0;  // whole percentage once the run is done
  std::string nazwa;
  std::string nrb;
  std::string kwota;
  std::string nip;
  std::string wykaz_nazwa;
  std::string wykaz_nip;
  std::string status_vat;
  std::string request_id;
  std::string nip_check;
  StalyTekst zrodlo_statusu = "nazwa";
  StalyTekst status = "";
  // plik_plaski after nip_check, the file's additions after status.
  Rzadkie rzadkie;
};

// Appends the record as one JSON object in the program's text form (see
// json_tekst.h), members in their fixed order. The only writer of a transfer's JSON.
void dopisz_json(std::string& cel, const Przelew& p);

// The same object as a tree, read back from that text, for the places that
// build the whole document as a tree. The texts must be valid UTF-8.
nlohmann::ordered_json przelew_json(const Przelew& p);

}  // namespace wira

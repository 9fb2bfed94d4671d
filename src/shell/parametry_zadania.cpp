// Defaults and conversions of the verify request's members.
#include "shell/parametry_zadania.h"

#include <charconv>
#include <string_view>

#include "engine/czas.h"
#include "engine/nazwy.h"
#include "json_tekst.h"
#include "text/znaki.h"

namespace wira::shell {
namespace {

// Turns the members of a loosely typed JSON body into typed parameters. Each member is looked up
// as a pointer into the body, null when absent, and then converted by its own rule; only the
// threshold can fail, which ends the reading. The pointers are valid only while the body lives.
const nlohmann::json* czlonek(const nlohmann::json& body, const char* nazwa) {
  if (!body.is_object()) return nullptr;
  const auto it = body.find(nazwa);
  return it == body.end() ? nullptr : &*it;
}

// Missing, null, false, 0, the empty text, an empty array or an empty object.
bool falszywy(const nlohmann::json* wartosc) {
  if (wartosc == nullptr || wartosc->is_null()) return true;
  if (wartosc->is_boolean()) return !wartosc->get<bool>();
  if (wartosc->is_number()) return wartosc->get<double>() == 0.0;
  if (wartosc->is_string()) return wartosc->get_ref<const std::string&>().empty();
  if (wartosc->is_array() || wartosc->is_object()) return wartosc->empty();
  return false;
}

std::string jako_tekst(const nlohmann::json& wartosc) {
  if (wartosc.is_string()) return wartosc.get<std::string>();
  return json_tekst(wartosc);
}

// Whole text, blanks around allowed, "." as the decimal point.
bool liczba_z_tekstu(const std::string& tekst, double& wynik) {
  std::string t = text::przytnij_utf8(tekst);
  std::string_view v = t;
  // from_chars takes no leading plus, so it is removed here. A second sign is refused, or "+-5"
  // would pass as -5.
  if (!v.empty() && v.front() == '+') {
    v.remove_prefix(1);
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) return false;
  }
  const auto [koniec, blad] = std::from_chars(v.data(), v.data() + v.size(), wynik);
  // The end must be reached too: "0.8x" parses as 0.8 but stops before the x.
  return blad == std::errc{} && koniec == v.data() + v.size();
}

Wynik<double> czytaj_prog(const nlohmann::json* wartosc) {
  // Only a missing member gets the default; an explicit null falls through to the error below.
  if (wartosc == nullptr) return PROG_ZGODNY;
  if (wartosc->is_number()) return wartosc->get<double>();
  if (wartosc->is_boolean()) return wartosc->get<bool>() ? 1.0 : 0.0;
  double wynik = 0.0;
  if (wartosc->is_string() && liczba_z_tekstu(wartosc->get<std::string>(), wynik)) return wynik;
  return blad("Nieprawidłowy próg podobieństwa: " + json_tekst(*wartosc));
}

}  // namespace

Wynik<ParametryZadania> czytaj_parametry(const nlohmann::json& body) {
  ParametryZadania p;
  const nlohmann::json* filename = czlonek(body, "filename");
  // Unlike `data`, an empty text is kept and a null becomes the text "null".
  p.filename = filename == nullptr ? "plik" : jako_tekst(*filename);
  const Wynik<double> prog = czytaj_prog(czlonek(body, "prog"));
  if (!prog) return prog.jako_blad();
  p.prog = *prog;
  const nlohmann::json* data = czlonek(body, "data");
  p.data = falszywy(data) ? dzisiaj_lokalnie() : jako_tekst(*data);
  // Truth goes by emptiness, not by meaning: the text "false" switches the check on, while 0, ""
  // and [] leave it off.
  p.nip_check = !falszywy(czlonek(body, "nip_check"));
  return p;
}

}  // namespace wira::shell

// Defaults and conversions of the request members the worker reads.
#include "shell/parametry_zadania.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "engine/czas.h"
#include "engine/nazwy.h"
#include "json_tekst.h"
#include "text/znaki.h"

namespace wira::shell {
namespace {

const nlohmann::json* czlonek(const nlohmann::json& zadanie, const char* nazwa) {
  if (!zadanie.is_object()) return nullptr;
  const auto it = zadanie.find(nazwa);
  return it == zadanie.end() ? nullptr : &*it;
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
  if (!v.empty() && v.front() == '+') {
    v.remove_prefix(1);
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) return false;
  }
  const auto [koniec, blad] = std::from_chars(v.data(), v.data() + v.size(), wynik);
  return blad == std::errc{} && koniec == v.data() + v.size();
}

double czytaj_prog(const nlohmann::json* wartosc) {
  if (wartosc == nullptr) return PROG_ZGODNY;
  if (wartosc->is_number()) return wartosc->get<double>();
  if (wartosc->is_boolean()) return wartosc->get<bool>() ? 1.0 : 0.0;
  double wynik = 0.0;
  if (wartosc->is_string() && liczba_z_tekstu(wartosc->get<std::string>(), wynik)) return wynik;
  throw std::runtime_error("Nieprawidłowy próg podobieństwa: " + json_tekst(*wartosc));
}

}  // namespace

ParametryZadania czytaj_parametry(const nlohmann::json& zadanie) {
  ParametryZadania p;
  const nlohmann::json* filename = czlonek(zadanie, "filename");
  p.filename = filename == nullptr ? "plik" : jako_tekst(*filename);
  p.prog = czytaj_prog(czlonek(zadanie, "prog"));
  const nlohmann::json* data = czlonek(zadanie, "data");
  p.data = falszywy(data) ? dzisiaj_lokalnie() : jako_tekst(*data);
  p.nip_check = !falszywy(czlonek(zadanie, "nip_check"));
  return p;
}

}  // namespace wira::shell

// The answer members we read, by the register's names. A value of a wrong
// type is malformed, except that null (and, for objects and arrays, the other
// "empty" values false, 0, "" and an empty container) reads as empty.
#include "register/wpisy_wykazu.h"

#include <stdexcept>

#include "rules/nrb.h"
#include "text/znaki.h"

namespace wira {
namespace {

using nlohmann::json;

[[noreturn]] void zly_ksztalt(const std::string& co) {
  throw std::runtime_error("nieprawidłowa odpowiedź Białej Listy: " + co);
}

bool pusta_wartosc(const json& j) {
  if (j.is_null()) return true;
  if (j.is_boolean()) return !j.get<bool>();
  if (j.is_number()) return j == 0;
  if (j.is_string()) return j.get_ref<const json::string_t&>().empty();
  if (j.is_array() || j.is_object()) return j.empty();
  return false;
}

const json& pusty_obiekt() {
  static const json obiekt = json::object();
  return obiekt;
}

// `j` as an object; the empty values count as an object without members.
const json& obiekt(const json& j, const char* opis) {
  if (j.is_object()) return j;
  if (pusta_wartosc(j)) return pusty_obiekt();
  zly_ksztalt(std::string(opis) + " nie jest obiektem");
}

const json& obiekt_czlonka(const json& rodzic, const char* nazwa) {
  const auto it = rodzic.find(nazwa);
  return it == rodzic.end() ? pusty_obiekt() : obiekt(*it, nazwa);
}

// Absent and null read as empty text; other non-text values are malformed.
std::string tekst(const json& rodzic, const char* nazwa) {
  const auto it = rodzic.find(nazwa);
  if (it == rodzic.end() || it->is_null()) return {};
  if (!it->is_string()) zly_ksztalt(std::string(nazwa) + " nie jest tekstem");
  return it->get<std::string>();
}

// The array under `nazwa`; nullptr when absent or null; an empty-valued
// non-array counts as an empty array.
const json* lista(const json& rodzic, const char* nazwa) {
  static const json pusta = json::array();
  const auto it = rodzic.find(nazwa);
  if (it == rodzic.end() || it->is_null()) return nullptr;
  if (it->is_array()) return &*it;
  if (pusta_wartosc(*it)) return &pusta;
  zly_ksztalt(std::string(nazwa) + " nie jest listą");
}

std::vector<Podmiot> podmioty(const json* lista_podmiotow) {
  std::vector<Podmiot> wynik;
  if (!lista_podmiotow) return wynik;
  for (const json& s : *lista_podmiotow) {
    if (!s.is_object()) zly_ksztalt("podmiot nie jest obiektem");
    wynik.push_back(Podmiot{text::przytnij_utf8(tekst(s, "name")), tekst(s, "nip"), tekst(s, "statusVat")});
  }
  return wynik;
}

}  // namespace

void czytaj_wpisy_wyszukiwania(const json& body, const std::string& pierwsze_konto,
                               const ZapiszWpis& zapisz) {
  const json& wynik = obiekt_czlonka(obiekt(body, "odpowiedź"), "result");
  const std::string request_id = tekst(wynik, "requestId");
  const json* wpisy = lista(wynik, "entries");
  if (!wpisy) {
    zapisz(nrb_czysty(pierwsze_konto), RekordWykazu{podmioty(lista(wynik, "subjects")), request_id});
    return;
  }
  for (const json& wpis : *wpisy) {
    if (!wpis.is_object()) zly_ksztalt("wpis entries nie jest obiektem");
    const std::string nrb = nrb_czysty(tekst(wpis, "identifier"));
    RekordWykazu rekord{podmioty(lista(wpis, "subjects")), request_id};
    zapisz(nrb, std::move(rekord));
  }
}

std::string czytaj_przypisanie(const json& body) {
  return tekst(obiekt_czlonka(obiekt(body, "odpowiedź"), "result"), "accountAssigned");
}

}  // namespace wira

// Run descriptions: from a result document, to the list and to the index and back.
#include "historia/przebieg.h"

namespace wira::historia {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t DLUGOSC_ID = 12;
// Where the transfers end in the result document's text form.
constexpr std::string_view ZA_PRZELEWAMI = R"(], "podsumowanie": )";

// A member that should be text; a value of another kind (a date the request
// sent as a number) is shown as its JSON text.
std::string tekst(const Json& obj, const char* nazwa) {
  const auto it = obj.find(nazwa);
  if (it == obj.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

long long liczba(const Json& obj, const char* nazwa, long long domyslna) {
  const auto it = obj.find(nazwa);
  return it != obj.end() && it->is_number_integer() ? it->get<long long>() : domyslna;
}

bool flaga(const Json& obj, const char* nazwa) {
  const auto it = obj.find(nazwa);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

Json przebieg_json(const Przebieg& p) {
  Json j;
  j["id"] = p.id;
  j["czas"] = p.czas;
  j["plik"] = p.plik;
  j["data"] = p.data;
  j["liczba"] = p.liczba;
  j["podsumowanie"] = p.podsumowanie;
  j["demo"] = p.demo;
  if (p.uszkodzony) j["uszkodzony"] = true;
  return j;
}

Json do_indeksu(const Przebieg& p) {
  Json j = przebieg_json(p);
  j["rozmiar"] = p.rozmiar;
  return j;
}

std::optional<Przebieg> z_indeksu(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto rozmiar = j.find("rozmiar");
  const auto podsumowanie = j.find("podsumowanie");
  Przebieg p;
  p.id = tekst(j, "id");
  if (!poprawny_id(p.id) || rozmiar == j.end() || !rozmiar->is_number_unsigned()) return std::nullopt;
  p.rozmiar = rozmiar->get<std::uintmax_t>();
  p.czas = tekst(j, "czas");
  p.plik = tekst(j, "plik");
  p.data = tekst(j, "data");
  p.liczba = liczba(j, "liczba", 0);
  if (podsumowanie != j.end() && podsumowanie->is_object()) p.podsumowanie = *podsumowanie;
  p.demo = flaga(j, "demo");
  p.uszkodzony = flaga(j, "uszkodzony");
  return p;
}

std::optional<Przebieg> opisz_dokument(const std::string& id, std::string_view dokument, bool caly) {
  if (caly && !nlohmann::json::accept(dokument)) return std::nullopt;
  return opisz_konce(id, dokument, dokument, dokument.size());
}

std::optional<Przebieg> opisz_konce(const std::string& id, std::string_view poczatek, std::string_view koniec,
                                    std::uintmax_t rozmiar) {
  if (!poczatek.starts_with(POCZATEK_DOKUMENTU)) return std::nullopt;
  // The member name with its quotes cannot stand inside a JSON text, so its
  // last occurrence is the document's own, right after the transfers.
  const std::size_t ogon = koniec.rfind(ZA_PRZELEWAMI);
  if (ogon == std::string_view::npos) return std::nullopt;
  std::string reszta = "{";
  reszta.append(koniec.substr(ogon + 3));
  const Json j = Json::parse(reszta, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  const auto podsumowanie = j.find("podsumowanie");
  const auto meta = j.find("meta");
  if (j.size() != 2 || podsumowanie == j.end() || !podsumowanie->is_object() || meta == j.end() ||
      !meta->is_object())
    return std::nullopt;
  Przebieg p;
  p.id = id;
  p.czas = tekst(*meta, "czas");
  p.plik = tekst(*meta, "plik");
  p.data = tekst(*meta, "data");
  p.liczba = liczba(*meta, "liczba", 0);
  p.podsumowanie = *podsumowanie;
  p.demo = flaga(*meta, "demo");
  p.rozmiar = rozmiar;
  return p;
}

bool poprawny_id(std::string_view id) {
  if (id.size() != DLUGOSC_ID) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace wira::historia

// One saved check as the history lists it, read from its result document.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace wira::historia {

struct Przebieg {
  std::string id;    // the job's id, also the run file's name
  std::string czas;  // meta.czas: when the document was built
  std::string plik;  // meta.plik
  std::string data;  // meta.data, the date checked
  long long liczba = 0;
  nlohmann::ordered_json podsumowanie = nlohmann::ordered_json::object();
  bool demo = false;
  bool uszkodzony = false;     // the run file cannot be read as a result document
  std::uintmax_t rozmiar = 0;  // bytes of the run file when it was described (index only)
};

// The list's member order: id, czas, plik, data, liczba, podsumowanie, demo,
// and `uszkodzony` only when true.
nlohmann::ordered_json przebieg_json(const Przebieg& p);

// The index's form: the same members and `rozmiar`.
nlohmann::ordered_json do_indeksu(const Przebieg& p);
// Back from the index's form; nullopt for an entry of the wrong shape.
std::optional<Przebieg> z_indeksu(const nlohmann::ordered_json& j);

// The run described by its result document; nullopt when the text is not a
// JSON object with `przelewy`, `podsumowanie` and `meta` (damaged or truncated).
// With `caly` false only the members after the transfers are read, which is
// enough for a document this program has just written and costs no parse of
// the transfers.
std::optional<Przebieg> opisz_dokument(const std::string& id, std::string_view dokument, bool caly = true);

// How every result document's text form begins.
inline constexpr std::string_view POCZATEK_DOKUMENTU = R"({"przelewy": [)";

// The run described by the ends of its run file, without the transfers between
// them: `poczatek` (its first bytes) must open a result document and `koniec`
// (its last bytes) must hold all that follows the transfers. nullopt otherwise:
// the file is damaged or, when `koniec` is shorter than the file, the summary
// and meta may begin before it. The transfers are not checked; a run is read in
// full only when it is opened. `rozmiar` is the file's size.
std::optional<Przebieg> opisz_konce(const std::string& id, std::string_view poczatek, std::string_view koniec,
                                    std::uintmax_t rozmiar);

// Whether `id` can name a run: 12 lower-case hexadecimal digits, as job ids are.
bool poprawny_id(std::string_view id);

}  // namespace wira::historia

// Saving, listing, reading and removing runs, and keeping the index in step
// with the run files.
#include "historia/historia.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "historia/plik_atomowy.h"

namespace wira::historia {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* ROZSZERZENIE = ".json";
constexpr int WERSJA_INDEKSU = 1;

void zglos_uszkodzony(const std::filesystem::path& plik) {
  std::fprintf(stderr, "WIRA Kontrolka: pomijam uszkodzony plik historii %s\n", plik.string().c_str());
}

// The index's entries in save order; nullopt when it is missing or damaged.
std::optional<std::vector<Przebieg>> czytaj_indeks(const std::filesystem::path& plik) {
  const auto tresc = przeczytaj_plik(plik);
  if (!tresc) return std::nullopt;
  const Json j = Json::parse(*tresc, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("przebiegi") || !j["przebiegi"].is_array()) return std::nullopt;
  std::vector<Przebieg> wpisy;
  for (const Json& e : j["przebiegi"]) {
    auto p = z_indeksu(e);
    if (!p) return std::nullopt;
    wpisy.push_back(std::move(*p));
  }
  return wpisy;
}

// Run files on disk by id, with their sizes; temporary files and the index are not runs.
std::map<std::string, std::uintmax_t> pliki_przebiegow(const std::filesystem::path& katalog) {
  std::map<std::string, std::uintmax_t> pliki;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(katalog, ec), koniec; !ec && it != koniec; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() != ROZSZERZENIE || !poprawny_id(p.stem().string())) continue;
    std::error_code ec_pliku;
    if (!it->is_regular_file(ec_pliku)) continue;
    const std::uintmax_t rozmiar = it->file_size(ec_pliku);
    if (!ec_pliku) pliki.emplace(p.stem().string(), rozmiar);
  }
  return pliki;
}

// A run file described anew; damaged ones keep what the index knew of them.
Przebieg opisz_plik(const std::filesystem::path& plik, const std::string& id, std::uintmax_t rozmiar,
                    const Przebieg* znany) {
  const auto tresc = przeczytaj_plik(plik);
  if (tresc) {
    if (auto p = opisz_dokument(id, *tresc)) return *p;
  }
  zglos_uszkodzony(plik);
  Przebieg p = znany ? *znany : Przebieg{};
  p.id = id;
  p.rozmiar = tresc ? tresc->size() : rozmiar;
  p.uszkodzony = true;
  return p;
}

}  // namespace

Historia::Historia(std::filesystem::path katalog) : katalog_(std::move(katalog)) {}

std::filesystem::path Historia::plik_przebiegu(const std::string& id) const {
  return katalog_ / (id + ROZSZERZENIE);
}

std::optional<std::string> Historia::zapisz(const std::string& id, std::string_view dokument) {
  if (!poprawny_id(id)) return "niepoprawny identyfikator";
  if (auto blad = utworz_katalog(katalog_)) return blad;
  if (auto blad = zapisz_atomowo(plik_przebiegu(id), dokument)) return blad;
  auto opis = opisz_dokument(id, dokument, /*caly=*/false);
  Przebieg p = opis ? std::move(*opis) : Przebieg{id, {}, {}, {}, 0, Json::object(), false, true, 0};
  p.rozmiar = dokument.size();
  std::lock_guard blokada(mutex_);
  auto wpisy = czytaj_indeks(katalog_ / NAZWA_INDEKSU);
  if (!wpisy) wpisy = uzgodniony_indeks();
  std::erase_if(*wpisy, [&](const Przebieg& w) { return w.id == id; });
  wpisy->push_back(std::move(p));
  // The run is on disk already: an index that cannot be written is rebuilt later.
  zapisz_indeks(*wpisy);
  return std::nullopt;
}

std::vector<Przebieg> Historia::uzgodniony_indeks() {
  const std::filesystem::path plik_indeksu = katalog_ / NAZWA_INDEKSU;
  auto z_indeksu = czytaj_indeks(plik_indeksu);
  std::error_code ec;
  const bool jest_indeks = std::filesystem::exists(plik_indeksu, ec);
  if (!z_indeksu && jest_indeks) zglos_uszkodzony(plik_indeksu);
  std::map<std::string, std::uintmax_t> pliki = pliki_przebiegow(katalog_);
  bool zmiana = !z_indeksu;
  std::vector<Przebieg> wpisy;
  for (Przebieg& w : z_indeksu ? *z_indeksu : std::vector<Przebieg>{}) {
    const auto it = pliki.find(w.id);
    if (it == pliki.end()) {
      zmiana = true;  // removed from outside
      continue;
    }
    if (it->second != w.rozmiar) {
      wpisy.push_back(opisz_plik(plik_przebiegu(w.id), w.id, it->second, &w));
      zmiana = true;
    } else {
      wpisy.push_back(std::move(w));
    }
    pliki.erase(it);
  }
  // Run files the index does not know: saved before a crash, or the index was lost.
  std::vector<Przebieg> nowe;
  for (const auto& [id, rozmiar] : pliki)
    nowe.push_back(opisz_plik(plik_przebiegu(id), id, rozmiar, nullptr));
  std::stable_sort(nowe.begin(), nowe.end(),
                   [](const Przebieg& a, const Przebieg& b) { return a.czas < b.czas; });
  zmiana = zmiana || !nowe.empty();
  for (Przebieg& n : nowe) wpisy.push_back(std::move(n));
  if (zmiana && (jest_indeks || !wpisy.empty())) zapisz_indeks(wpisy);
  return wpisy;
}

void Historia::zapisz_indeks(const std::vector<Przebieg>& wpisy) const {
  Json j;
  j["wersja"] = WERSJA_INDEKSU;
  j["przebiegi"] = Json::array();
  for (const Przebieg& p : wpisy) j["przebiegi"].push_back(do_indeksu(p));
  zapisz_atomowo(katalog_ / NAZWA_INDEKSU, j.dump());  // a failure is repaired by the next rebuild
}

std::vector<Przebieg> Historia::lista() {
  std::vector<Przebieg> wpisy;
  {
    std::lock_guard blokada(mutex_);
    wpisy = uzgodniony_indeks();
  }
  std::reverse(wpisy.begin(), wpisy.end());
  std::stable_sort(wpisy.begin(), wpisy.end(),
                   [](const Przebieg& a, const Przebieg& b) { return a.czas > b.czas; });
  return wpisy;
}

Odczyt Historia::wczytaj(const std::string& id) const {
  if (!poprawny_id(id)) return {};
  const std::filesystem::path plik = plik_przebiegu(id);
  auto tresc = przeczytaj_plik(plik);
  if (!tresc) return {};
  if (!nlohmann::json::accept(*tresc)) {
    zglos_uszkodzony(plik);
    return {Odczyt::Stan::uszkodzony, {}};
  }
  return {Odczyt::Stan::jest, std::move(*tresc)};
}

bool Historia::usun(const std::string& id) {
  if (!poprawny_id(id)) return false;
  std::lock_guard blokada(mutex_);
  std::error_code ec;
  if (!std::filesystem::remove(plik_przebiegu(id), ec)) return false;
  auto wpisy = czytaj_indeks(katalog_ / NAZWA_INDEKSU);
  if (!wpisy) {
    uzgodniony_indeks();
    return true;
  }
  std::erase_if(*wpisy, [&](const Przebieg& w) { return w.id == id; });
  zapisz_indeks(*wpisy);
  return true;
}

}  // namespace wira::historia

// Saving, listing, reading and removing runs, and keeping the index in step
// with the run files.
#include "historia/historia.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "blokada_pliku.h"
#include "historia/plik_atomowy.h"

namespace wira::historia {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* ROZSZERZENIE = ".json";
constexpr int WERSJA_INDEKSU = 1;
// Bytes read from a run file's start and end to describe it: the summary and
// meta at the end take a few hundred bytes, rarely more than 2 KB; a longer
// meta (a very long file name) is read in larger steps.
constexpr std::size_t POCZATEK_DO_OPISU = POCZATEK_DOKUMENTU.size();
constexpr std::size_t KONIEC_DO_OPISU = 8 * 1024;
constexpr std::size_t KROK_KONCA = 16;
// Rounds of reconciling: a round that finds files to describe describes them
// and looks again, in case they changed meanwhile.
constexpr int RUNDY_UZGADNIANIA = 4;

void zglos_uszkodzony(const std::filesystem::path& plik) {
  std::fprintf(stderr, "WIRA Kontrolka: pomijam uszkodzony plik historii %s\n", plik.string().c_str());
}

// The index's lock: the object's mutex for its own threads, then the lock file
// for other objects and processes. A lock file that cannot be opened (a
// directory not made yet or not writable) leaves only the mutex: nothing is
// written there then either.
struct Zamek {
  Zamek(std::mutex& mutex, const std::filesystem::path& plik) : watki(mutex), procesy(plik) {
    (void)procesy.zajmij();
  }
  std::lock_guard<std::mutex> watki;
  BlokadaPliku procesy;
};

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

// A run file as described from its ends; no description: damaged.
struct Opis {
  std::uintmax_t rozmiar = 0;
  std::optional<Przebieg> przebieg;
};

// Reads only the file's ends, widening the end's window while the meta may begin before it.
Opis opisz_plik(const std::filesystem::path& plik, const std::string& id, std::uintmax_t rozmiar) {
  for (std::size_t koniec = KONIEC_DO_OPISU;; koniec *= KROK_KONCA) {
    const auto k = przeczytaj_konce(plik, POCZATEK_DO_OPISU, koniec);
    if (!k) break;
    if (auto p = opisz_konce(id, k->poczatek, k->koniec, k->rozmiar)) return {k->rozmiar, std::move(p)};
    if (k->koniec.size() == k->rozmiar || !k->poczatek.starts_with(POCZATEK_DOKUMENTU)) {
      rozmiar = k->rozmiar;
      break;
    }
  }
  zglos_uszkodzony(plik);
  return {rozmiar, std::nullopt};
}

// A damaged run keeps what the index knew of it.
Przebieg z_opisu(const Opis& o, const std::string& id, const Przebieg* znany) {
  if (o.przebieg) return *o.przebieg;
  Przebieg p = znany ? *znany : Przebieg{};
  p.id = id;
  p.rozmiar = o.rozmiar;
  p.uszkodzony = true;
  return p;
}

struct Uzgodnienie {
  std::vector<Przebieg> wpisy;  // in save order
  bool zmiana = false;          // differs from the index as read
  // Run files (id, size) that need a description `opisy` does not have: their
  // entries stay as the index had them, and files unknown to it are left out.
  std::vector<std::pair<std::string, std::uintmax_t>> do_opisania;
};

// The index brought in step with the run files on disk, from the descriptions at hand. No I/O.
Uzgodnienie uzgodnij(std::optional<std::vector<Przebieg>> indeks, std::map<std::string, std::uintmax_t> pliki,
                     const std::map<std::string, Opis>& opisy) {
  const auto opis = [&](const std::string& id, std::uintmax_t rozmiar) -> const Opis* {
    const auto it = opisy.find(id);
    return it != opisy.end() && it->second.rozmiar == rozmiar ? &it->second : nullptr;
  };
  Uzgodnienie u;
  u.zmiana = !indeks;
  for (Przebieg& w : indeks ? *indeks : std::vector<Przebieg>{}) {
    const auto it = pliki.find(w.id);
    if (it == pliki.end()) {
      u.zmiana = true;  // removed from outside
      continue;
    }
    if (it->second == w.rozmiar) {
      u.wpisy.push_back(std::move(w));
    } else if (const Opis* o = opis(w.id, it->second)) {
      u.wpisy.push_back(z_opisu(*o, w.id, &w));
      u.zmiana = true;
    } else {
      u.do_opisania.emplace_back(w.id, it->second);
      u.wpisy.push_back(std::move(w));
    }
    pliki.erase(it);
  }
  // Run files the index does not know: saved before a crash, copied in, or the index was lost.
  std::vector<Przebieg> nowe;
  for (const auto& [id, rozmiar] : pliki) {
    if (const Opis* o = opis(id, rozmiar))
      nowe.push_back(z_opisu(*o, id, nullptr));
    else
      u.do_opisania.emplace_back(id, rozmiar);
  }
  std::stable_sort(nowe.begin(), nowe.end(),
                   [](const Przebieg& a, const Przebieg& b) { return a.czas < b.czas; });
  u.zmiana = u.zmiana || !nowe.empty();
  for (Przebieg& n : nowe) u.wpisy.push_back(std::move(n));
  return u;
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
  {
    Zamek zamek(mutex_, katalog_ / NAZWA_BLOKADY_INDEKSU);
    if (auto wpisy = czytaj_indeks(katalog_ / NAZWA_INDEKSU)) {
      std::erase_if(*wpisy, [&](const Przebieg& w) { return w.id == id; });
      wpisy->push_back(std::move(p));
      // The run is on disk already: an index that cannot be written is rebuilt later.
      zapisz_indeks(*wpisy);
      return std::nullopt;
    }
  }
  // No index to add to: rebuilt from the run files, this one described already.
  uzgodniony_indeks(&p);
  return std::nullopt;
}

std::vector<Przebieg> Historia::uzgodniony_indeks(const Przebieg* zapisany) {
  const std::filesystem::path plik_indeksu = katalog_ / NAZWA_INDEKSU;
  std::map<std::string, Opis> opisy;
  if (zapisany) opisy.emplace(zapisany->id, Opis{zapisany->rozmiar, *zapisany});
  for (int runda = 1;; ++runda) {
    Uzgodnienie u;
    {
      Zamek zamek(mutex_, katalog_ / NAZWA_BLOKADY_INDEKSU);
      auto indeks = czytaj_indeks(plik_indeksu);
      std::error_code ec;
      const bool jest_indeks = std::filesystem::exists(plik_indeksu, ec);
      if (!indeks && jest_indeks && runda == 1) zglos_uszkodzony(plik_indeksu);
      u = uzgodnij(std::move(indeks), pliki_przebiegow(katalog_), opisy);
      // Files that keep changing wait for the next listing.
      if (u.do_opisania.empty() || runda == RUNDY_UZGADNIANIA) {
        if (u.zmiana && (jest_indeks || !u.wpisy.empty())) zapisz_indeks(u.wpisy);
        return std::move(u.wpisy);
      }
    }
    // Outside the lock, so that saves and other processes never wait for these reads.
    for (const auto& [id, rozmiar] : u.do_opisania)
      opisy.insert_or_assign(id, opisz_plik(plik_przebiegu(id), id, rozmiar));
  }
}

void Historia::zapisz_indeks(const std::vector<Przebieg>& wpisy) const {
  Json j;
  j["wersja"] = WERSJA_INDEKSU;
  j["przebiegi"] = Json::array();
  for (const Przebieg& p : wpisy) j["przebiegi"].push_back(do_indeksu(p));
  zapisz_atomowo(katalog_ / NAZWA_INDEKSU, j.dump());  // a failure is repaired by the next rebuild
}

std::vector<Przebieg> Historia::lista() {
  std::vector<Przebieg> wpisy = uzgodniony_indeks();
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
    oznacz_uszkodzony(id, tresc->size());
    return {Odczyt::Stan::uszkodzony, {}};
  }
  return {Odczyt::Stan::jest, std::move(*tresc)};
}

void Historia::oznacz_uszkodzony(const std::string& id, std::uintmax_t rozmiar) const {
  Zamek zamek(mutex_, katalog_ / NAZWA_BLOKADY_INDEKSU);
  auto wpisy = czytaj_indeks(katalog_ / NAZWA_INDEKSU);
  if (!wpisy) return;  // the next listing describes it anew
  const auto it = std::find_if(wpisy->begin(), wpisy->end(), [&](const Przebieg& w) { return w.id == id; });
  if (it == wpisy->end() || it->rozmiar != rozmiar || it->uszkodzony) return;
  it->uszkodzony = true;
  zapisz_indeks(*wpisy);
}

bool Historia::usun(const std::string& id) {
  if (!poprawny_id(id)) return false;
  {
    Zamek zamek(mutex_, katalog_ / NAZWA_BLOKADY_INDEKSU);
    std::error_code ec;
    if (!std::filesystem::remove(plik_przebiegu(id), ec)) return false;
    if (auto wpisy = czytaj_indeks(katalog_ / NAZWA_INDEKSU)) {
      std::erase_if(*wpisy, [&](const Przebieg& w) { return w.id == id; });
      zapisz_indeks(*wpisy);
      return true;
    }
  }
  uzgodniony_indeks();
  return true;
}

}  // namespace wira::historia

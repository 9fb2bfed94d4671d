// Reading, adding to and writing the day's kept register answers.
#include "historia/odpowiedzi_dnia.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "historia/plik_atomowy.h"

namespace wira::historia {
namespace {

using Json = nlohmann::ordered_json;

bool nazwa_dnia(const std::string& nazwa) {
  if (nazwa.size() != 10) return false;
  for (std::size_t i = 0; i < nazwa.size(); ++i) {
    const bool kreska = i == 4 || i == 7;
    if (kreska ? nazwa[i] != '-' : (nazwa[i] < '0' || nazwa[i] > '9')) return false;
  }
  return true;
}

Json do_json(const Podmiot& p) { return {{"nazwa", p.nazwa}, {"nip", p.nip}, {"status_vat", p.status_vat}}; }

std::string do_tekstu(const OdpowiedziDnia::Dzien& d) {
  Json rekordy = Json::array(), sprawdzenia = Json::array();
  for (const auto& [klucz, r] : d.rekordy) {
    Json podmioty = Json::array();
    for (const Podmiot& p : r.podmioty) podmioty.push_back(do_json(p));
    rekordy.push_back(
        {{"nrb", klucz.first}, {"data", klucz.second}, {"podmioty", podmioty}, {"request_id", r.request_id}});
  }
  for (const auto& [klucz, odp] : d.sprawdzenia)
    sprawdzenia.push_back({{"nip", std::get<0>(klucz)},
                           {"nrb", std::get<1>(klucz)},
                           {"data", std::get<2>(klucz)},
                           {"odpowiedz", odp}});
  return Json{{"rekordy", rekordy}, {"sprawdzenia", sprawdzenia}}.dump();
}

std::runtime_error zly_ksztalt() { return std::runtime_error("plik odpowiedzi ma zly ksztalt"); }

// A kept file read as a stream: each record is built from the text, checked and
// kept one at a time, so neither the file nor a JSON tree of it is ever whole
// in memory. Throws for a file of the wrong shape (nlohmann's exceptions or
// zly_ksztalt), and for records the program never writes: they are no proof.
class CzytnikDnia {
 public:
  OdpowiedziDnia::Dzien czytaj(std::istream& we) {
    // What is left of the tree: the object with its two arrays, emptied.
    const Json reszta = Json::parse(we, [this](int glebokosc, Json::parse_event_t zdarzenie, Json& wartosc) {
      return zdarzenie_(glebokosc, zdarzenie, wartosc);
    });
    if (!reszta.is_object() || !sa_rekordy_ || !sa_sprawdzenia_) throw zly_ksztalt();
    return std::move(d_);
  }
  // Whether some sound answers were left out beyond MAX_REKORDOW_DNIA or MAX_SPRAWDZEN_DNIA.
  bool pominiete() const { return pominiete_; }

 private:
  enum class Tablica { zadna, rekordy, sprawdzenia };
  using Zdarzenie = Json::parse_event_t;

  // Depth 0 is the file's object, 1 its members, 2 the elements of the two
  // arrays, each built whole, handed on and then dropped from the tree.
  // Returning false drops what the event opens or ends.
  bool zdarzenie_(int glebokosc, Zdarzenie z, Json& wartosc) {
    if (glebokosc == 0) {
      if (z != Zdarzenie::object_start && z != Zdarzenie::object_end) throw zly_ksztalt();
      return true;
    }
    if (glebokosc == 1) return czlonek(z, wartosc);
    if (tablica_ == Tablica::zadna) return false;  // inside a member of no use, dropped already
    if (glebokosc > 2) return true;
    if (z == Zdarzenie::object_start) return true;
    if (z != Zdarzenie::object_end) throw zly_ksztalt();  // an element that is no object
    if (tablica_ == Tablica::rekordy)
      przyjmij_rekord(wartosc);
    else
      przyjmij_sprawdzenie(wartosc);
    return false;
  }

  bool czlonek(Zdarzenie z, const Json& wartosc) {
    switch (z) {
      case Zdarzenie::key:
        klucz_ = wartosc.get<std::string>();
        tablica_ = Tablica::zadna;
        return znany_klucz();
      case Zdarzenie::array_start:
        if (!znany_klucz()) return false;
        tablica_ = klucz_ == "rekordy" ? Tablica::rekordy : Tablica::sprawdzenia;
        (tablica_ == Tablica::rekordy ? sa_rekordy_ : sa_sprawdzenia_) = true;
        return true;
      case Zdarzenie::array_end:
        tablica_ = Tablica::zadna;
        return true;
      default:
        if (znany_klucz()) throw zly_ksztalt();  // "rekordy" or "sprawdzenia" that is no array
        return false;
    }
  }

  bool znany_klucz() const { return klucz_ == "rekordy" || klucz_ == "sprawdzenia"; }

  void przyjmij_rekord(const Json& r) {
    RekordWykazu rekord;
    const Json& podmioty = r.at("podmioty");
    if (!podmioty.is_array()) throw zly_ksztalt();
    for (const Json& p : podmioty)
      rekord.podmioty.push_back({p.at("nazwa").get<std::string>(), p.at("nip").get<std::string>(),
                                 p.at("status_vat").get<std::string>()});
    rekord.request_id = r.at("request_id").get<std::string>();
    if (rekord.request_id.empty()) throw zly_ksztalt();
    OdpowiedziDnia::KluczRekordu klucz{r.at("nrb").get<std::string>(), r.at("data").get<std::string>()};
    if (d_.rekordy.size() >= MAX_REKORDOW_DNIA && !d_.rekordy.contains(klucz)) {
      pominiete_ = true;
      return;
    }
    d_.rekordy[std::move(klucz)] = std::move(rekord);
  }

  void przyjmij_sprawdzenie(const Json& s) {
    std::string odpowiedz = s.at("odpowiedz").get<std::string>();
    if (odpowiedz.empty()) throw zly_ksztalt();
    OdpowiedziDnia::KluczSprawdzenia klucz{s.at("nip").get<std::string>(), s.at("nrb").get<std::string>(),
                                           s.at("data").get<std::string>()};
    if (d_.sprawdzenia.size() >= MAX_SPRAWDZEN_DNIA && !d_.sprawdzenia.contains(klucz)) {
      pominiete_ = true;
      return;
    }
    d_.sprawdzenia[std::move(klucz)] = std::move(odpowiedz);
  }

  OdpowiedziDnia::Dzien d_;
  std::string klucz_;
  Tablica tablica_ = Tablica::zadna;
  bool sa_rekordy_ = false;
  bool sa_sprawdzenia_ = false;
  bool pominiete_ = false;
};

}  // namespace

OdpowiedziDnia::OdpowiedziDnia(std::filesystem::path katalog, std::function<std::string()> dzis)
    : katalog_(std::move(katalog)), dzis_(std::move(dzis)) {}

OdpowiedziDnia::Dzien OdpowiedziDnia::wczytaj() {
  const std::string dzis = dzis_();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(katalog_, ec), koniec; !ec && it != koniec; it.increment(ec)) {
    const std::string dzien = it->path().stem().string();
    // Only earlier days go; a later one (the clock was put back) is left alone.
    if (it->path().extension() == ".json" && nazwa_dnia(dzien) && dzien < dzis) {
      std::error_code ec_usun;
      std::filesystem::remove(it->path(), ec_usun);
    }
  }
  Dzien d;
  const std::filesystem::path plik = katalog_ / (dzis + ".json");
  if (std::ifstream we(plik, std::ios::binary); we) {
    CzytnikDnia czytnik;
    try {
      d = czytnik.czytaj(we);
      if (czytnik.pominiete())
        std::fprintf(stderr,
                     "WIRA Kontrolka: z pliku odpowiedzi %s wczytano najwyzej %zu rekordow i %zu sprawdzen, "
                     "reszte pomijam\n",
                     plik.string().c_str(), MAX_REKORDOW_DNIA, MAX_SPRAWDZEN_DNIA);
    } catch (const std::exception&) {
      std::fprintf(stderr, "WIRA Kontrolka: pomijam uszkodzony plik odpowiedzi %s\n", plik.string().c_str());
      d = {};
    }
  }
  std::lock_guard blokada(mutex_);
  biezacy_dzien_ = dzis;
  biezacy_ = d;
  return d;
}

OdpowiedziDnia::Dzien& OdpowiedziDnia::dzien_(const std::string& dzien) {
  if (dzien != biezacy_dzien_) {
    biezacy_dzien_ = dzien;
    biezacy_ = {};
  }
  return biezacy_;
}

void OdpowiedziDnia::dodaj_rekordy(const std::string& data,
                                   const std::vector<std::pair<std::string, RekordWykazu>>& rekordy) {
  const std::string dzis = dzis_();
  Dzien kopia;
  unsigned long long wersja = 0;
  {
    std::lock_guard blokada(mutex_);
    Dzien& d = dzien_(dzis);
    bool zmiana = false;
    for (const auto& [nrb, r] : rekordy) {
      if (r.request_id.empty()) continue;
      d.rekordy[{nrb, data}] = r;
      zmiana = true;
    }
    if (!zmiana) return;
    kopia = d;
    wersja = ++wersja_;
  }
  zapisz(dzis, std::move(kopia), wersja);
}

void OdpowiedziDnia::dodaj_sprawdzenie(const std::string& nip, const std::string& nrb,
                                       const std::string& data, const std::string& odpowiedz) {
  if (odpowiedz.empty()) return;
  const std::string dzis = dzis_();
  Dzien kopia;
  unsigned long long wersja = 0;
  {
    std::lock_guard blokada(mutex_);
    dzien_(dzis).sprawdzenia[{nip, nrb, data}] = odpowiedz;
    kopia = biezacy_;
    wersja = ++wersja_;
  }
  zapisz(dzis, std::move(kopia), wersja);
}

void OdpowiedziDnia::zapisz(const std::string& dzien, Dzien kopia, unsigned long long wersja) {
  const std::string tekst = do_tekstu(kopia);
  std::lock_guard blokada(mutex_zapisu_);
  // A later snapshot already on disk holds everything this one does.
  if (wersja <= zapisana_wersja_) return;
  if (utworz_katalog(katalog_)) return;
  // A failed write loses only the keeping: the in-process cache still has the answers.
  if (!zapisz_atomowo(katalog_ / (dzien + ".json"), tekst)) zapisana_wersja_ = wersja;
}

}  // namespace wira::historia

// Reading, adding to and writing the day's kept register answers.
#include "historia/odpowiedzi_dnia.h"

#include <cstdio>
#include <nlohmann/json.hpp>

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

// Throws nlohmann's exceptions for a file of the wrong shape.
OdpowiedziDnia::Dzien z_tekstu(const std::string& tekst) {
  const Json j = Json::parse(tekst);
  OdpowiedziDnia::Dzien d;
  for (const Json& r : j.at("rekordy")) {
    RekordWykazu rekord;
    for (const Json& p : r.at("podmioty"))
      rekord.podmioty.push_back({p.at("nazwa").get<std::string>(), p.at("nip").get<std::string>(),
                                 p.at("status_vat").get<std::string>()});
    rekord.request_id = r.at("request_id").get<std::string>();
    d.rekordy[{r.at("nrb").get<std::string>(), r.at("data").get<std::string>()}] = std::move(rekord);
  }
  for (const Json& s : j.at("sprawdzenia"))
    d.sprawdzenia[{s.at("nip").get<std::string>(), s.at("nrb").get<std::string>(),
                   s.at("data").get<std::string>()}] = s.at("odpowiedz").get<std::string>();
  return d;
}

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
  if (const auto tresc = przeczytaj_plik(plik)) {
    try {
      d = z_tekstu(*tresc);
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

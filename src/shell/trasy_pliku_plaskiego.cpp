// The flat file's routes and their jobs: each job runs on a thread of its own
// and ends with the day's entry, or with the failure's text.
#include "shell/trasy_pliku_plaskiego.h"

#include <atomic>
#include <exception>
#include <functional>
#include <random>

#include "engine/czas.h"
#include "json_tekst.h"
#include "plik_plaski/dni.h"
#include "plik_plaski/import.h"
#include "plik_plaski/pobieranie.h"
#include "shell/id_zadania.h"
#include "shell/plik_plaski_procesu.h"

namespace wira::shell {
namespace {

namespace pp = plik_plaski;

constexpr std::string_view CEL_IMPORTU = "/api/plik-plaski/import";
constexpr int KONIEC_POBIERANIA = 50;  // the download's share of the job's progress

using PracaPliku = std::function<Wynik<pp::DzienPliku>(const pp::PostepImportu& postep)>;

// A job's temporary file, removed however the job ends.
struct UsunNaKoncu {
  std::filesystem::path p;
  ~UsunNaKoncu() {
    std::error_code ec;
    std::filesystem::remove(p, ec);
  }
};

std::string rekord_dnia(const pp::DzienPliku& d) {
  nlohmann::ordered_json j;
  j["stan"] = "gotowe";
  j["procent"] = 100;
  j["wynik"] = pp::dzien_json(d);
  return json_tekst(j);
}

void wykonaj(TabelaZadan& zadania, const std::string& id, const PracaPliku& praca) {
  std::string koncowy;
  try {
    const Wynik<pp::DzienPliku> dzien =
        praca([&](const std::string& krok, int procent) { zadania.postep(id, krok, procent); });
    koncowy = dzien ? rekord_dnia(*dzien) : rekord_blad(dzien.blad());
  } catch (const std::exception& e) {
    koncowy = rekord_blad(e.what());
  } catch (...) {
    koncowy = rekord_blad("Nieoczekiwany błąd pliku płaskiego");
  }
  zadania.zakoncz(id, std::move(koncowy));
}

Odpowiedz rozpocznij(TabelaZadan& zadania, PracaPliku praca) {
  const std::string id = nowy_id_zadania();
  zadania.dodaj(id);
  zadania.uruchom(id, [&zadania, id, praca = std::move(praca)] { wykonaj(zadania, id, praca); });
  nlohmann::ordered_json j;
  j["job_id"] = id;
  return _json(j);
}

std::string nazwa_tymczasowa(std::string_view rodzaj) {
  static std::atomic<unsigned> licznik{0};
  std::random_device los;
  return ".import-" + std::string(rodzaj) + "-" + std::to_string(los()) + "-" + std::to_string(licznik++) +
         ".tmp";
}

// The day of the download: "" for a body member that is missing, null or
// empty (today), else the YYYYMMDD of a YYYY-MM-DD text; nullopt otherwise.
std::optional<std::string> dzien_pobrania(const nlohmann::json& body) {
  const auto it = body.find("data");
  if (it == body.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()))
    return pp::data_zwarta(dzisiaj_lokalnie());
  if (!it->is_string()) return std::nullopt;
  std::string zwarta = pp::data_zwarta(it->get_ref<const std::string&>());
  if (zwarta.empty()) return std::nullopt;
  return zwarta;
}

Wynik<pp::DzienPliku> pobierz_i_importuj(const std::filesystem::path& katalog, const std::string& dzien,
                                         const pp::PostepImportu& postep) {
  if (auto jest = pp::dzien(katalog, dzien)) return *jest;
  std::filesystem::create_directories(katalog);
  const std::filesystem::path archiwum = katalog / nazwa_tymczasowa("pobrany");
  const UsunNaKoncu sprzatanie{archiwum};
  postep("Pobieram plik płaski", 0);
  const WynikOperacji pobrane = pp::pobierz_archiwum(
      pp::adres_archiwum(dzien), archiwum, dzien,
      [&postep, ostatni = -1](std::uint64_t bajty, std::uint64_t razem) mutable {
        if (razem == 0) return;
        const int procent = static_cast<int>(KONIEC_POBIERANIA * std::min(bajty, razem) / razem);
        if (procent != ostatni) postep("Pobieram plik płaski", ostatni = procent);
      });
  if (!pobrane) return pobrane.jako_blad();
  pp::ZlecenieImportu z{archiwum, dzien + ".7z", dzien, KONIEC_POBIERANIA, 99};
  return pp::importuj(z, katalog, postep);
}

int cyfra_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `plik=` in the target's query, percent-decoded; empty when absent.
// Decoded by hand: Debian 12's Boost predates Boost.URL, and no other part reads a query.
std::string nazwa_z_celu(std::string_view cel) {
  const std::size_t pytajnik = cel.find('?');
  if (pytajnik == std::string_view::npos) return {};
  std::string_view zapytanie = cel.substr(pytajnik + 1);
  while (!zapytanie.empty()) {
    const std::size_t amp = zapytanie.find('&');
    const std::string_view para = zapytanie.substr(0, amp);
    if (para.starts_with("plik=")) {
      std::string nazwa;
      for (std::size_t i = 5; i < para.size(); ++i) {
        const int a = i + 2 < para.size() ? cyfra_hex(para[i + 1]) : -1;
        const int b = a >= 0 ? cyfra_hex(para[i + 2]) : -1;
        if (para[i] == '%' && b >= 0) {
          nazwa += static_cast<char>(a * 16 + b);
          i += 2;
        } else {
          nazwa += para[i] == '+' ? ' ' : para[i];
        }
      }
      return nazwa;
    }
    if (amp == std::string_view::npos) break;
    zapytanie.remove_prefix(amp + 1);
  }
  return {};
}

}  // namespace

Odpowiedz obsluz_plik_plaski_lista(const Kontekst& k) {
  nlohmann::ordered_json dni = nlohmann::ordered_json::array();
  for (const pp::DzienPliku& d : pp::lista_dni(katalog_pliku_plaskiego(k.katalog_dane)))
    dni.push_back(pp::dzien_json(d));
  nlohmann::ordered_json j;
  j["dni"] = std::move(dni);
  return _json(j);
}

Odpowiedz obsluz_plik_plaski_pobierz(const Kontekst& k, const nlohmann::json& body) {
  if (!body.is_object()) return odpowiedz_blad(400, "nieprawidlowe zadanie");
  if (k.demo)
    return odpowiedz_blad(400, "W trybie demo program nie łączy się z siecią: wczytaj plik płaski z dysku");
  const std::optional<std::string> dzien = dzien_pobrania(body);
  if (!dzien) return odpowiedz_blad(400, "nieprawidlowa data (oczekiwano RRRR-MM-DD)");
  return rozpocznij(k.zadania,
                    [katalog = katalog_pliku_plaskiego(k.katalog_dane), d = *dzien](
                        const pp::PostepImportu& postep) { return pobierz_i_importuj(katalog, d, postep); });
}

bool cel_importu_pliku_plaskiego(std::string_view cel) {
  return cel == CEL_IMPORTU || (cel.starts_with(CEL_IMPORTU) && cel[CEL_IMPORTU.size()] == '?');
}

std::optional<std::filesystem::path> plik_na_import(const Kontekst& k) {
  std::error_code ec;
  const std::filesystem::path katalog = katalog_pliku_plaskiego(k.katalog_dane);
  std::filesystem::create_directories(katalog, ec);
  if (ec) return std::nullopt;
  return katalog / nazwa_tymczasowa("wyslany");
}

Odpowiedz import_bez_miejsca() { return odpowiedz_blad(500, "nie mozna zapisac pliku w katalogu danych"); }

Odpowiedz obsluz_plik_plaski_import(const Kontekst& k, const ZapytanieHttp& z) {
  const std::string nazwa = nazwa_z_celu(z.cel);
  if (nazwa.empty() || z.plik_ciala.empty()) {
    std::error_code ec;
    if (!z.plik_ciala.empty()) std::filesystem::remove(z.plik_ciala, ec);
    if (nazwa.empty()) return odpowiedz_blad(400, "brak nazwy pliku (?plik=RRRRMMDD.7z)");
    // A body read into memory means the data directory had no room for it.
    if (!z.cialo.empty()) return import_bez_miejsca();
    return odpowiedz_blad(400, "pusty plik");
  }
  return rozpocznij(k.zadania, [katalog = katalog_pliku_plaskiego(k.katalog_dane), plik = z.plik_ciala,
                                nazwa](const pp::PostepImportu& postep) {
    const UsunNaKoncu sprzatanie{plik};
    return pp::importuj(pp::ZlecenieImportu{plik, nazwa, {}, 0, 99}, katalog, postep);
  });
}

}  // namespace wira::shell

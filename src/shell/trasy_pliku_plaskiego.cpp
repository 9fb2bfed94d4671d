// The flat file's routes and their jobs: each job runs on a thread of its own
// and ends with the day's entry, or with the failure's text.
#include "shell/trasy_pliku_plaskiego.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>

#include "engine/czas.h"
#include "json_tekst.h"
#include "limity.h"
#include "plik_plaski/dni.h"
#include "plik_plaski/import.h"
#include "plik_plaski/pobieranie.h"
#include "shell/plik_plaski_procesu.h"
#include "shell/rekord_zadania.h"
#include "shell/wykonawca_zadan.h"
#include "shell/zapytanie.h"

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

std::string rekord_dnia(const pp::DzienPliku& d) { return rekord_gotowe(json_tekst(pp::dzien_json(d))); }

Odpowiedz rozpocznij(TabelaZadan& zadania, PracaPliku praca) {
  PracaZadania p;
  p.blad_nieoczekiwany = "Nieoczekiwany błąd pliku płaskiego";
  p.wykonaj = [praca = std::move(praca)](const Postep& postep) -> Wynik<std::shared_ptr<const std::string>> {
    Wynik<pp::DzienPliku> dzien = praca(postep);
    if (!dzien) return dzien.jako_blad();
    return std::make_shared<const std::string>(rekord_dnia(*dzien));
  };
  return uruchom_zadanie(zadania, std::move(p));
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
                                         const Srodowisko& s, const pp::PostepImportu& postep) {
  if (auto jest = pp::dzien(katalog, dzien)) return *jest;
  std::filesystem::create_directories(katalog);
  const std::filesystem::path archiwum = katalog / nazwa_tymczasowa("pobrany");
  const UsunNaKoncu sprzatanie{archiwum};
  postep("Pobieram plik płaski", 0);
  const WynikOperacji pobrane = pp::pobierz_archiwum(
      pp::adres_archiwum(s.adres_pliku_plaskiego, dzien), archiwum, dzien, s.plik_ca,
      [&postep, ostatni = -1](std::uint64_t bajty, std::uint64_t razem) mutable {
        if (razem == 0) return;
        const int procent = static_cast<int>(KONIEC_POBIERANIA * std::min(bajty, razem) / razem);
        if (procent != ostatni) postep("Pobieram plik płaski", ostatni = procent);
      });
  if (!pobrane) return pobrane.jako_blad();
  pp::ZlecenieImportu z{archiwum, dzien + ".7z", dzien, KONIEC_POBIERANIA, 99};
  return pp::importuj(z, katalog, postep);
}

// The 500 for an import whose body the data directory could not take (the file
// could not be made, or a write failed: the disk is full).
Odpowiedz import_bez_miejsca() { return odpowiedz_blad(500, "nie mozna zapisac pliku w katalogu danych"); }

Odpowiedz bez_nazwy() { return odpowiedz_blad(400, "brak nazwy pliku (?plik=RRRRMMDD.7z)"); }

// The import of a body that is whole in `plik`.
Odpowiedz importuj_plik(const Kontekst& k, std::string_view cel, const std::filesystem::path& plik) {
  const std::string nazwa = parametr_zapytania(cel, "plik");
  if (nazwa.empty()) {
    std::error_code ec;
    std::filesystem::remove(plik, ec);
    return bez_nazwy();
  }
  return rozpocznij(k.zadania, [katalog = katalog_pliku_plaskiego(k.katalog_dane), plik,
                                nazwa](const pp::PostepImportu& postep) {
    const UsunNaKoncu sprzatanie{plik};
    return pp::importuj(pp::ZlecenieImportu{plik, nazwa, {}, 0, 99}, katalog, postep);
  });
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
  if (!body.is_object()) return odpowiedz_blad(400, NIEPRAWIDLOWE_ZADANIE);
  if (k.demo)
    return odpowiedz_blad(400, "W trybie demo program nie łączy się z siecią: wczytaj plik płaski z dysku");
  const std::optional<std::string> dzien = dzien_pobrania(body);
  if (!dzien) return odpowiedz_blad(400, "nieprawidlowa data (oczekiwano RRRR-MM-DD)");
  return rozpocznij(
      k.zadania, [katalog = katalog_pliku_plaskiego(k.katalog_dane), d = *dzien, s = k.srodowisko](
                     const pp::PostepImportu& postep) { return pobierz_i_importuj(katalog, d, s, postep); });
}

bool cel_importu_pliku_plaskiego(std::string_view cel) {
  return cel == CEL_IMPORTU || (cel.starts_with(CEL_IMPORTU) && cel[CEL_IMPORTU.size()] == '?');
}

std::optional<PlanCiala> plan_importu(const Kontekst& k, std::string_view cel) {
  if (!cel_importu_pliku_plaskiego(cel)) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path katalog = katalog_pliku_plaskiego(k.katalog_dane);
  std::filesystem::create_directories(katalog, ec);
  if (ec) return std::nullopt;
  PlanCiala plan{katalog / nazwa_tymczasowa("wyslany"), MAX_PLIK_PLASKI, import_bez_miejsca(), {}};
  plan.po_odczycie = [&k, cel = std::string(cel), plik = plan.plik] { return importuj_plik(k, cel, plik); };
  return plan;
}

Odpowiedz obsluz_plik_plaski_import(const ZapytanieHttp& z) {
  if (parametr_zapytania(z.cel, "plik").empty()) return bez_nazwy();
  // A body read into memory means the data directory had no room for it.
  if (!z.cialo.empty()) return import_bez_miejsca();
  return odpowiedz_blad(400, "pusty plik");
}

}  // namespace wira::shell

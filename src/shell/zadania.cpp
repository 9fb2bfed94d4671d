// The job table, the worker and the two job routes of the request handler.
#include "shell/zadania.h"

#include <charconv>
#include <exception>
#include <thread>
#include <utility>

#include "register/operacje.h"
#include "shell/base64.h"
#include "shell/json_tekst.h"
#include "shell/losowe.h"
#include "shell/parametry_zadania.h"
#include "shell/plik_plaski_procesu.h"
#include "shell/trasy_zadan.h"

namespace wira::shell {
namespace {

const char* const BLAD_PLIKU = "nie udalo sie odczytac pliku";
const char* const BLAD_NIEOCZEKIWANY = "Nieoczekiwany błąd weryfikacji";

Odpowiedz odpowiedz_json_tekst(std::string cialo) {
  Odpowiedz o;
  o.status = 200;
  o.typ = "application/json; charset=utf-8";
  o.cialo = std::move(cialo);
  return o;
}

std::string rekord_praca(const std::string& krok, int procent) {
  nlohmann::ordered_json j;
  j["stan"] = "praca";
  j["krok"] = krok;
  j["procent"] = procent;
  return json_tekst(j);
}

// Only the members the worker reads, so the job does not keep the base64 text.
nlohmann::json parametry_z_ciala(const nlohmann::json& body) {
  nlohmann::json zadanie = nlohmann::json::object();
  for (const char* nazwa : {"filename", "prog", "data", "nip_check"}) {
    const auto it = body.find(nazwa);
    if (it != body.end()) zadanie[nazwa] = *it;
  }
  return zadanie;
}

// Never throws: a failure while writing the error text leaves the fixed text.
std::string tekst_bledu(const char* blad) noexcept {
  try {
    return rekord_blad(blad);
  } catch (...) {
    try {
      return R"({"stan": "blad", "blad": "Nieoczekiwany błąd weryfikacji"})";
    } catch (...) {
      return {};
    }
  }
}

}  // namespace

TabelaZadan ZADANIA;

void TabelaZadan::dodaj(const std::string& id) {
  std::lock_guard blokada(mutex_);
  rekordy_[id] = Rekord{};
}

void TabelaZadan::postep(const std::string& id, const std::string& krok, int procent) {
  std::lock_guard blokada(mutex_);
  const auto it = rekordy_.find(id);
  if (it == rekordy_.end() || it->second.koncowy) return;
  it->second.krok = krok;
  it->second.procent = procent;
}

void TabelaZadan::zakoncz(const std::string& id, std::string tekst_rekordu) {
  auto koncowy = std::make_shared<const std::string>(std::move(tekst_rekordu));
  std::lock_guard blokada(mutex_);
  rekordy_[id].koncowy = std::move(koncowy);
}

std::string TabelaZadan::tekst(const std::string& id) const {
  Rekord kopia;
  bool jest = false;
  {
    std::lock_guard blokada(mutex_);
    const auto it = rekordy_.find(id);
    if (it != rekordy_.end()) {
      kopia = it->second;
      jest = true;
    }
  }
  if (!jest) return R"({"stan": "brak"})";
  if (kopia.koncowy) return *kopia.koncowy;
  return rekord_praca(kopia.krok, kopia.procent);
}

namespace {

void dopisz_czlon(std::string& cel, const char* nazwa, const std::string& wartosc) {
  cel += nazwa;
  dopisz_tekst_json(cel, wartosc);
}

void dopisz_czlon(std::string& cel, const char* nazwa, int wartosc) {
  cel += nazwa;
  char bufor[16];
  cel.append(bufor, std::to_chars(bufor, bufor + sizeof bufor, wartosc).ptr);
}

// The same text as json_tekst(do_json(p)), written without building the tree:
// the document has one such object per transfer.
void dopisz_przelew(std::string& cel, const Przelew& p) {
  dopisz_czlon(cel, R"({"lp": )", p.lp);
  dopisz_czlon(cel, R"(, "nazwa": )", p.nazwa);
  dopisz_czlon(cel, R"(, "nrb": )", p.nrb);
  dopisz_czlon(cel, R"(, "kwota": )", p.kwota);
  dopisz_czlon(cel, R"(, "nip": )", p.nip);
  dopisz_czlon(cel, R"(, "wykaz_nazwa": )", p.wykaz_nazwa);
  dopisz_czlon(cel, R"(, "wykaz_nip": )", p.wykaz_nip);
  dopisz_czlon(cel, R"(, "status_vat": )", p.status_vat);
  dopisz_czlon(cel, R"(, "wynik": )", p.wynik);
  dopisz_czlon(cel, R"(, "request_id": )", p.request_id);
  dopisz_czlon(cel, R"(, "nip_check": )", p.nip_check);
  if (!p.plik_plaski.empty()) dopisz_czlon(cel, R"(, "plik_plaski": )", p.plik_plaski);
  dopisz_czlon(cel, R"(, "zrodlo_statusu": )", p.zrodlo_statusu);
  dopisz_czlon(cel, R"(, "status": )", p.status);
  cel += '}';
}

// Room for the whole document, so the text is not copied as it grows.
std::size_t szacowany_rozmiar(const WynikWeryfikacji& wynik) {
  constexpr std::size_t STALA_CZESC = 256;  // member names, separators, numbers
  std::size_t rozmiar = 4096;
  for (const Przelew& p : wynik.przelewy) {
    rozmiar += STALA_CZESC + p.nazwa.size() + p.nrb.size() + p.kwota.size() + p.nip.size() +
               p.wykaz_nazwa.size() + p.wykaz_nip.size() + p.status_vat.size() + p.request_id.size() +
               p.nip_check.size() + p.plik_plaski.size() + p.zrodlo_statusu.size() + p.status.size();
  }
  return rozmiar;
}

void dopisz_wynik(std::string& tekst, const WynikWeryfikacji& wynik) {
  tekst += R"({"przelewy": [)";
  for (std::size_t i = 0; i < wynik.przelewy.size(); ++i) {
    if (i > 0) tekst += ", ";
    dopisz_przelew(tekst, wynik.przelewy[i]);
  }
  WynikWeryfikacji bez_przelewow;
  bez_przelewow.podsumowanie = wynik.podsumowanie;
  bez_przelewow.meta = wynik.meta;
  const nlohmann::ordered_json reszta = do_json(bez_przelewow);
  tekst += R"(], "podsumowanie": )";
  tekst += json_tekst(reszta["podsumowanie"]);
  tekst += R"(, "meta": )";
  tekst += json_tekst(reszta["meta"]);
  tekst += '}';
}

}  // namespace

std::string tekst_wyniku(const WynikWeryfikacji& wynik) {
  std::string tekst;
  tekst.reserve(szacowany_rozmiar(wynik));
  dopisz_wynik(tekst, wynik);
  return tekst;
}

std::string rekord_gotowe(const WynikWeryfikacji& wynik) {
  std::string tekst;
  tekst.reserve(szacowany_rozmiar(wynik));
  tekst += R"({"stan": "gotowe", "procent": 100, "wynik": )";
  dopisz_wynik(tekst, wynik);
  tekst += '}';
  return tekst;
}

std::string rekord_blad(const std::string& blad) {
  nlohmann::ordered_json j;
  j["stan"] = "blad";
  j["blad"] = blad;
  return json_tekst(j);
}

void praca(const std::string& id, const std::string& dane_bajty, const nlohmann::json& zadanie,
           const Uruchomienie& uruchomienie) {
  std::string koncowy;
  try {
    const ParametryZadania p = czytaj_parametry(zadanie);
    const Postep postep = [&id](const std::string& krok, int procent) { ZADANIA.postep(id, krok, procent); };
    koncowy = rekord_gotowe(uruchomienie(dane_bajty, p.filename, p.prog, p.data, p.nip_check, postep));
  } catch (const std::exception& e) {
    koncowy = tekst_bledu(e.what());
  } catch (...) {
    koncowy = tekst_bledu(BLAD_NIEOCZEKIWANY);
  }
  try {
    ZADANIA.zakoncz(id, std::move(koncowy));
  } catch (...) {
    // Out of memory even for the final record: the thread must still not end the process.
  }
}

std::optional<PrzygotowaneZadanie> przygotuj_zadanie(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  PrzygotowaneZadanie p;
  const auto b64 = body.find("data_b64");
  if (b64 != body.end()) {
    if (!b64->is_string()) return std::nullopt;
    auto bajty = z_base64(b64->get_ref<const std::string&>());
    if (!bajty) return std::nullopt;
    p.bajty = std::move(*bajty);
  }
  p.zadanie = parametry_z_ciala(body);
  return p;
}

Odpowiedz rozpocznij_zadanie(const nlohmann::json& body, Uruchomienie uruchomienie) {
  auto przygotowane = przygotuj_zadanie(body);
  if (!przygotowane) return odpowiedz_blad(400, BLAD_PLIKU);
  const std::string id = nowy_id_zadania();
  ZADANIA.dodaj(id);
  try {
    std::thread([id, p = std::move(*przygotowane), uruchomienie = std::move(uruchomienie)] {
      praca(id, p.bajty, p.zadanie, uruchomienie);
    }).detach();
  } catch (const std::exception& e) {
    // No thread could be started: the job must not stay "praca" for ever.
    ZADANIA.zakoncz(id, rekord_blad(e.what()));
  }
  nlohmann::ordered_json j;
  j["job_id"] = id;
  return _json(j);
}

std::string id_z_celu(std::string_view cel) {
  const std::size_t pozycja = cel.rfind("id=");
  if (pozycja == std::string_view::npos) return std::string(cel);
  return std::string(cel.substr(pozycja + 3));
}

Uruchomienie uruchomienie_procesu() {
  return [](std::string_view dane_bajty, const std::string& nazwa_pliku, double prog,
            const std::string& dzien, bool nip_check, const Postep& postep) {
    OperacjeRejestru operacje = operacje_procesu();
    operacje.potwierdz_lokalnie = potwierdzenia_z_pliku_plaskiego();
    return weryfikuj(dane_bajty, nazwa_pliku, prog, dzien, nip_check, postep, operacje);
  };
}

Odpowiedz obsluz_verify(const nlohmann::json& body) {
  return rozpocznij_zadanie(body, uruchomienie_procesu());
}

Odpowiedz obsluz_job(std::string_view target) {
  return odpowiedz_json_tekst(ZADANIA.tekst(id_z_celu(target)));
}

}  // namespace wira::shell

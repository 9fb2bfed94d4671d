// The job table, the worker and the two job routes of the request handler.
#include "shell/zadania.h"

#include <exception>
#include <thread>
#include <utility>

#include "register/operacje.h"
#include "shell/base64.h"
#include "shell/json_tekst.h"
#include "shell/losowe.h"
#include "shell/parametry_zadania.h"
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

std::string tekst_wyniku(const WynikWeryfikacji& wynik) {
  std::string tekst = R"({"przelewy": [)";
  for (std::size_t i = 0; i < wynik.przelewy.size(); ++i) {
    if (i > 0) tekst += ", ";
    tekst += json_tekst(do_json(wynik.przelewy[i]));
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
  return tekst;
}

std::string rekord_gotowe(const WynikWeryfikacji& wynik) {
  return R"({"stan": "gotowe", "procent": 100, "wynik": )" + tekst_wyniku(wynik) + "}";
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
  return [](std::string_view dane_bajty, const std::string& nazwa_pliku, double prog, const std::string& dzien,
            bool nip_check, const Postep& postep) {
    return weryfikuj(dane_bajty, nazwa_pliku, prog, dzien, nip_check, postep, operacje_procesu());
  };
}

Odpowiedz obsluz_verify(const nlohmann::json& body) { return rozpocznij_zadanie(body, uruchomienie_procesu()); }

Odpowiedz obsluz_job(std::string_view target) { return odpowiedz_json_tekst(ZADANIA.tekst(id_z_celu(target))); }

}  // namespace wira::shell

// The job table, the worker and the two job routes of the request handler.
#include "shell/zadania.h"

#include <charconv>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "register/operacje.h"
#include "shell/base64.h"
#include "shell/historia_procesu.h"
#include "shell/json_tekst.h"
#include "shell/losowe.h"
#include "shell/parametry_zadania.h"
#include "shell/platforma.h"
#include "shell/plik_plaski_procesu.h"
#include "shell/trasy_zadan.h"

namespace wira::shell {
namespace {

const char* const BLAD_PLIKU = "nie udalo sie odczytac pliku";
const char* const BLAD_NIEOCZEKIWANY = "Nieoczekiwany błąd weryfikacji";
const std::string_view REKORD_BRAK = R"({"stan": "brak"})";
const std::string_view POCZATEK_GOTOWE = R"({"stan": "gotowe", "procent": 100, "wynik": )";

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
ZapisWyniku PO_WYNIKU;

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
  zakoncz(id, std::make_shared<const std::string>(std::move(tekst_rekordu)));
}

void TabelaZadan::zakoncz(const std::string& id, std::shared_ptr<const std::string> koncowy) {
  std::vector<std::shared_ptr<const std::string>> zwolnione;  // let go after the lock
  std::lock_guard blokada(mutex_);
  Rekord& rekord = rekordy_[id];
  if (!rekord.koncowy && !rekord.zapomniany) zakonczone_.push_back(id);
  rekord.koncowy = std::move(koncowy);
  while (zakonczone_.size() > ZACHOWANE_WYNIKI) {
    Rekord& najstarszy = rekordy_[zakonczone_.front()];
    zwolnione.push_back(std::move(najstarszy.koncowy));
    najstarszy.zapomniany = true;
    zakonczone_.pop_front();
  }
}

std::shared_ptr<const std::string> TabelaZadan::tekst(const std::string& id) const {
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
  if (!jest) return std::make_shared<const std::string>(REKORD_BRAK);
  if (kopia.zapomniany) return nullptr;
  if (kopia.koncowy) return kopia.koncowy;
  return std::make_shared<const std::string>(rekord_praca(kopia.krok, kopia.procent));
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

// The members a file can add, each only when present (as do_json writes them).
void dopisz_dodatki(std::string& cel, const Przelew& p) {
  if (p.mpp) cel += R"(, "mpp": true)";
  if (!p.mpp_idc.empty()) dopisz_czlon(cel, R"(, "mpp_idc": )", p.mpp_idc);
  if (!p.adres.empty()) dopisz_czlon(cel, R"(, "adres": )", p.adres);
  if (!p.data_zlecenia.empty()) dopisz_czlon(cel, R"(, "data_zlecenia": )", p.data_zlecenia);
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
  dopisz_dodatki(cel, p);
  cel += '}';
}

// Room for the whole document, so the text is not copied as it grows.
std::size_t szacowany_rozmiar(const WynikWeryfikacji& wynik) {
  constexpr std::size_t STALA_CZESC = 256;  // member names, separators, numbers
  std::size_t rozmiar = 4096;
  for (const Przelew& p : wynik.przelewy) {
    rozmiar += STALA_CZESC + p.nazwa.size() + p.nrb.size() + p.kwota.size() + p.nip.size() +
               p.wykaz_nazwa.size() + p.wykaz_nip.size() + p.status_vat.size() + p.request_id.size() +
               p.nip_check.size() + p.plik_plaski.size() + p.zrodlo_statusu.size() + p.status.size() +
               p.mpp_idc.size() + p.adres.size() + p.data_zlecenia.size();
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
  tekst.reserve(POCZATEK_GOTOWE.size() + szacowany_rozmiar(wynik) + 1);
  tekst += POCZATEK_GOTOWE;
  dopisz_wynik(tekst, wynik);
  tekst += '}';
  return tekst;
}

std::string rekord_gotowe(std::string_view dokument) {
  std::string tekst;
  tekst.reserve(POCZATEK_GOTOWE.size() + dokument.size() + 1);
  tekst += POCZATEK_GOTOWE;
  tekst += dokument;
  tekst += '}';
  return tekst;
}

std::string_view dokument_rekordu(std::string_view rekord) {
  if (!rekord.starts_with(POCZATEK_GOTOWE) || !rekord.ends_with('}')) return {};
  return rekord.substr(POCZATEK_GOTOWE.size(), rekord.size() - POCZATEK_GOTOWE.size() - 1);
}

std::string rekord_blad(const std::string& blad) {
  nlohmann::ordered_json j;
  j["stan"] = "blad";
  j["blad"] = blad;
  return json_tekst(j);
}

void praca(const std::string& id, const std::string& dane_bajty, const nlohmann::json& zadanie,
           const Uruchomienie& uruchomienie) {
  std::shared_ptr<const std::string> gotowy;
  std::string blad;
  try {
    const ParametryZadania p = czytaj_parametry(zadanie);
    const Postep postep = [&id](const std::string& krok, int procent) { ZADANIA.postep(id, krok, procent); };
    gotowy = std::make_shared<const std::string>(
        rekord_gotowe(uruchomienie(dane_bajty, p.filename, p.prog, p.data, p.nip_check, postep)));
  } catch (const std::exception& e) {
    blad = tekst_bledu(e.what());
  } catch (...) {
    blad = tekst_bledu(BLAD_NIEOCZEKIWANY);
  }
  try {
    if (!gotowy) {
      ZADANIA.zakoncz(id, std::move(blad));
      return;
    }
    // The save is marked before the record is stored, so a finished job always
    // has a save state; the save itself runs after, so the disk never delays
    // the result. `gotowy` keeps the text alive even if the table lets it go
    // meanwhile, and the table is not written again.
    if (PO_WYNIKU.zapis) PO_WYNIKU.poczatek(id);
    ZADANIA.zakoncz(id, gotowy);
    if (PO_WYNIKU.zapis) PO_WYNIKU.zapis(id, dokument_rekordu(*gotowy));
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
    std::thread([id, p = std::move(*przygotowane), uruchomienie = std::move(uruchomienie)]() mutable {
      {
        const PrzygotowaneZadanie zadanie = std::move(p);
        praca(id, zadanie.bajty, zadanie.zadanie, uruchomienie);
      }
      // The run's memory is free by now, but glibc would keep it in the thread's arena.
      oddaj_wolna_pamiec();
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
  const std::string id = id_z_celu(target);
  auto tekst = ZADANIA.tekst(id);
  // A job no longer in memory, or one of an earlier process, is found in the history.
  if (!tekst || *tekst == REKORD_BRAK) {
    if (auto z_historii = rekord_z_historii(id)) return odpowiedz_json_tekst(std::move(*z_historii));
    if (!tekst) return nie_znaleziono();
  }
  Odpowiedz o = odpowiedz_json_tekst({});
  o.cialo_wspolne = std::move(tekst);
  return o;
}

}  // namespace wira::shell

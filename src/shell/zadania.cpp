// The job table, the worker and the two job routes of the request handler.
#include "shell/zadania.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "engine/rownolegle.h"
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

// Transfers per range of text written on one thread.
constexpr std::size_t PRZELEWOW_NA_WATEK = 2048;

// Where each transfer's text starts, from 0, with ", " before all but the first;
// the last entry is where the list ends. Each text is written once to be measured.
std::vector<std::size_t> pozycje_przelewow(const std::vector<Przelew>& przelewy) {
  std::vector<std::size_t> pozycje(przelewy.size() + 1, 0);
  rownolegle(przelewy.size(), PRZELEWOW_NA_WATEK, [&](std::size_t od, std::size_t do_) {
    std::string bufor;
    for (std::size_t i = od; i < do_; ++i) {
      bufor.clear();
      dopisz_przelew(bufor, przelewy[i]);
      pozycje[i + 1] = bufor.size() + (i > 0 ? 2 : 0);
    }
  });
  for (std::size_t i = 1; i < pozycje.size(); ++i) pozycje[i] += pozycje[i - 1];
  return pozycje;
}

// `poczatek`, the document, `koniec`, in one string of the exact size: the
// transfers' texts are measured, then written side by side on all cores, each
// straight into its place.
std::string tekst_dokumentu(std::string_view poczatek, const WynikWeryfikacji& wynik,
                            std::string_view koniec) {
  const std::vector<Przelew>& przelewy = wynik.przelewy;
  const std::vector<std::size_t> pozycje = pozycje_przelewow(przelewy);
  WynikWeryfikacji bez_przelewow;
  bez_przelewow.podsumowanie = wynik.podsumowanie;
  bez_przelewow.meta = wynik.meta;
  const nlohmann::ordered_json reszta = do_json(bez_przelewow);
  std::string ogon = R"(], "podsumowanie": )";
  ogon += json_tekst(reszta["podsumowanie"]);
  ogon += R"(, "meta": )";
  ogon += json_tekst(reszta["meta"]);
  ogon += '}';
  ogon += koniec;

  std::string glowa(poczatek);
  glowa += R"({"przelewy": [)";
  std::string tekst(glowa.size() + pozycje.back() + ogon.size(), '\0');
  char* const lista = tekst.data() + glowa.size();
  glowa.copy(tekst.data(), glowa.size());
  rownolegle(przelewy.size(), PRZELEWOW_NA_WATEK, [&](std::size_t od, std::size_t do_) {
    std::string bufor;
    for (std::size_t i = od; i < do_; ++i) {
      bufor.clear();
      if (i > 0) bufor += ", ";
      dopisz_przelew(bufor, przelewy[i]);
      bufor.copy(lista + pozycje[i], bufor.size());
    }
  });
  ogon.copy(lista + pozycje.back(), ogon.size());
  return tekst;
}

}  // namespace

std::string tekst_wyniku(const WynikWeryfikacji& wynik) { return tekst_dokumentu("", wynik, ""); }

std::string rekord_gotowe(const WynikWeryfikacji& wynik) {
  return tekst_dokumentu(R"({"stan": "gotowe", "procent": 100, "wynik": )", wynik, "}");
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

void praca(const std::string& id, std::string dane_bajty, const nlohmann::json& zadanie,
           const Uruchomienie& uruchomienie) {
  std::optional<WynikWeryfikacji> wynik;  // let go only once the record is stored
  std::shared_ptr<const std::string> gotowy;
  std::string blad;
  try {
    const ParametryZadania p = czytaj_parametry(zadanie);
    const Postep postep = [&id](const std::string& krok, int procent) { ZADANIA.postep(id, krok, procent); };
    wynik = uruchomienie(dane_bajty, p.filename, p.prog, p.data, p.nip_check, postep);
    // The records hold all the text needs: the file and what the run let go are
    // given back before the text takes its room.
    std::string().swap(dane_bajty);
    oddaj_wolna_pamiec();
    gotowy = std::make_shared<const std::string>(rekord_gotowe(*wynik));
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
    wynik.reset();  // the records are not needed while the text is saved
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
        PrzygotowaneZadanie zadanie = std::move(p);
        praca(id, std::move(zadanie.bajty), zadanie.zadanie, uruchomienie);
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

// The verification job's start and its worker.
#include "shell/zadania.h"

#include <exception>
#include <memory>
#include <utility>

#include "shell/base64.h"
#include "shell/dokument.h"
#include "shell/id_zadania.h"
#include "shell/kontekst.h"
#include "shell/parametry_zadania.h"
#include "shell/platforma.h"
#include "shell/plik_plaski_procesu.h"

namespace wira::shell {
namespace {

const char* const BLAD_PLIKU = "nie udalo sie odczytac pliku";
const char* const BLAD_NIEOCZEKIWANY = "Nieoczekiwany błąd weryfikacji";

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

void praca(TabelaZadan& zadania, const ZapisWyniku& po_wyniku, const std::string& id, std::string dane_bajty,
           const nlohmann::json& zadanie, const Uruchomienie& uruchomienie) {
  std::optional<WynikWeryfikacji> wynik;  // let go only once the record is stored
  std::shared_ptr<const std::string> gotowy;
  std::string blad;
  try {
    const ParametryZadania p = czytaj_parametry(zadanie);
    const Postep postep = [&](const std::string& krok, int procent) { zadania.postep(id, krok, procent); };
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
      zadania.zakoncz(id, std::move(blad));
      return;
    }
    // The save is marked, with the record, before the table stores it: a
    // finished job always has a save state and is in the history's listing,
    // from memory until its file is written. The save itself runs after, so
    // the disk never delays the result. `gotowy` keeps the text alive even if
    // the table lets it go meanwhile, and the table is not written again.
    if (po_wyniku.zapis) po_wyniku.poczatek(id, gotowy);
    try {
      zadania.zakoncz(id, gotowy);
    } catch (...) {
      // No memory for the table's entry: the save begun above still ends.
    }
    wynik.reset();  // the records are not needed while the text is saved
    if (po_wyniku.zapis) po_wyniku.zapis(id, dokument_rekordu(*gotowy));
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

Odpowiedz rozpocznij_zadanie(const Kontekst& k, const nlohmann::json& body, Uruchomienie uruchomienie) {
  auto przygotowane = przygotuj_zadanie(body);
  if (!przygotowane) return odpowiedz_blad(400, BLAD_PLIKU);
  const std::string id = nowy_id_zadania();
  TabelaZadan& zadania = k.zadania;
  zadania.dodaj(id);
  zadania.uruchom(id, [&zadania, po_wyniku = k.po_wyniku, id, p = std::move(*przygotowane),
                       uruchomienie = std::move(uruchomienie)]() mutable {
    {
      PrzygotowaneZadanie zadanie = std::move(p);
      praca(zadania, po_wyniku, id, std::move(zadanie.bajty), zadanie.zadanie, uruchomienie);
    }
    // The run's memory is free by now, but glibc would keep it in the thread's arena.
    oddaj_wolna_pamiec();
  });
  nlohmann::ordered_json j;
  j["job_id"] = id;
  return _json(j);
}

Uruchomienie uruchomienie_w(const Kontekst& k) {
  const std::size_t watki = k.srodowisko.watki;
  return [&rejestr = k.rejestr, plik_plaski = katalog_pliku_plaskiego(k.katalog_dane), watki](
             std::string_view dane_bajty, const std::string& nazwa_pliku, double prog,
             const std::string& dzien, bool nip_check, const Postep& postep) {
    OperacjeRejestru operacje = rejestr;
    operacje.potwierdz_lokalnie = potwierdzenia_z_pliku_plaskiego(plik_plaski);
    return weryfikuj(dane_bajty, nazwa_pliku, prog, dzien, nip_check, postep, operacje, watki);
  };
}

}  // namespace wira::shell

// ZADANIA, the job table, and the verification jobs that fill it: the worker
// `praca` runs a verification on a thread of its own while the page polls.
// Thread-safe: one mutex guards the table and its records; it is held only
// for a lookup, a store or a copy, never across a run.
// Only the latest finished jobs keep their final records (a result document
// takes some 300 bytes per transfer); older ones are forgotten.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/weryfikuj.h"
#include "register/rekordy.h"
#include "shell/odpowiedz.h"

namespace wira::shell {

// The verification as a job sees it: bytes, file name, threshold, date,
// NIP-check flag, progress callback. Tests pass stubs.
using Uruchomienie =
    std::function<WynikWeryfikacji(std::string_view dane_bajty, const std::string& nazwa_pliku, double prog,
                                   const std::string& dzien, bool nip_check, const Postep& postep)>;

// `weryfikuj` with this process's register operations.
Uruchomienie uruchomienie_procesu();

// How many finished jobs keep their final records.
inline constexpr std::size_t ZACHOWANE_WYNIKI = 5;

class TabelaZadan {
 public:
  // Stores a fresh record: "praca", krok "Start", procent 0.
  void dodaj(const std::string& id);
  // Overwrites krok and procent of a running record.
  void postep(const std::string& id, const std::string& krok, int procent);
  // Replaces the record whole with its final JSON text. Of the finished jobs,
  // only the ZACHOWANE_WYNIKI that finished last keep theirs; running jobs are
  // never touched. The shared form stores the text itself, not a copy.
  void zakoncz(const std::string& id, std::string tekst_rekordu);
  void zakoncz(const std::string& id, std::shared_ptr<const std::string> tekst_rekordu);
  // The record's JSON text as it stands at this moment, shared rather than
  // copied for a finished job; {"stan": "brak"} for an unknown id; nullptr for
  // a finished job whose record is no longer kept.
  std::shared_ptr<const std::string> tekst(const std::string& id) const;

 private:
  struct Rekord {
    std::string krok = "Start";
    int procent = 0;
    std::shared_ptr<const std::string> koncowy;  // set once the job has ended
    bool zapomniany = false;                     // ended, and its record let go
  };
  mutable std::mutex mutex_;
  std::map<std::string, Rekord> rekordy_;
  std::deque<std::string> zakonczone_;  // ids of the kept final records, oldest first
};

extern TabelaZadan ZADANIA;

// The final record texts, members in their order.
std::string rekord_gotowe(const WynikWeryfikacji& wynik);
// The finished record around a result document's text: for the text
// tekst_wyniku(w), the same bytes as rekord_gotowe(w).
std::string rekord_gotowe(std::string_view dokument);
// The result document inside a finished record, a view into `rekord`; empty
// for a text that is not a finished record.
std::string_view dokument_rekordu(std::string_view rekord);
std::string rekord_blad(const std::string& blad);

// What is done with a finished job's result document: saving it in the
// history. `poczatek` marks the job's save as running before its finished
// record is stored; `zapis` then saves on the job's thread, after the record
// is stored, and keeps the outcome for the page to ask. The job record itself
// never says whether it was saved. Set once at start-up; empty: nothing is
// done. Neither may throw.
struct ZapisWyniku {
  std::function<void(const std::string& id)> poczatek;
  std::function<void(const std::string& id, std::string_view dokument)> zapis;
};
extern ZapisWyniku PO_WYNIKU;

// The result document as JSON text, written transfer by transfer so that no
// tree of the whole document is built.
std::string tekst_wyniku(const WynikWeryfikacji& wynik);

// The job id of a GET target: everything after the last "id=", else the whole target.
std::string id_z_celu(std::string_view cel);

// What a job is started with: the decoded file bytes and the request members
// the worker reads.
struct PrzygotowaneZadanie {
  std::string bajty;
  nlohmann::json zadanie;
};

// The part of POST "/api/verify" before any job exists, with no effect:
// nullopt for a body that is not an object or a `data_b64` that cannot be decoded.
std::optional<PrzygotowaneZadanie> przygotuj_zadanie(const nlohmann::json& body);

// POST "/api/verify" with the given run: 400 for a body that is not an object
// or a `data_b64` that cannot be decoded; otherwise a new job and its id.
Odpowiedz rozpocznij_zadanie(const nlohmann::json& body, Uruchomienie uruchomienie);

// The job worker, bound to one job; ends it in "gotowe" or "blad", whatever
// is thrown inside. It owns the file's bytes so as to let them go once read.
void praca(const std::string& id, std::string dane_bajty, const nlohmann::json& zadanie,
           const Uruchomienie& uruchomienie);

}  // namespace wira::shell

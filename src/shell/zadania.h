// The verification jobs: a request's body made ready for a job, and the worker
// `praca` that runs one verification on a thread of its own while the page
// polls the job table.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/weryfikuj.h"
#include "shell/odpowiedz.h"
#include "shell/tabela_zadan.h"

namespace wira::shell {

struct Kontekst;

// The verification as a job sees it: bytes, file name, threshold, date,
// NIP-check flag, progress callback. Tests pass stubs.
using Uruchomienie =
    std::function<WynikWeryfikacji(std::string_view dane_bajty, const std::string& nazwa_pliku, double prog,
                                   const std::string& dzien, bool nip_check, const Postep& postep)>;

// `weryfikuj` with the context's register operations, checks answered first
// by the flat file in its data directory. `k` must outlive the jobs.
Uruchomienie uruchomienie_w(const Kontekst& k);

// What is done with a finished job's result document: saving it in the
// history. `poczatek` is given the finished record (shared, not copied) before
// the job's table stores it, and marks the save as running; `zapis` then saves
// on the job's thread, after the record is stored, and keeps the outcome for
// the page to ask. The job record itself never says whether it was saved.
// Empty: nothing is done. Neither may throw.
struct ZapisWyniku {
  std::function<void(const std::string& id, std::shared_ptr<const std::string> rekord)> poczatek;
  std::function<void(const std::string& id, std::string_view dokument)> zapis;
};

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
// or a `data_b64` that cannot be decoded; otherwise a new job in `k.zadania`,
// which waits for the job's thread before it goes, and its id. The job keeps
// its own copy of `k.po_wyniku` and of the run.
Odpowiedz rozpocznij_zadanie(const Kontekst& k, const nlohmann::json& body, Uruchomienie uruchomienie);

// The job worker, bound to one job of `zadania`; ends it in "gotowe" or "blad",
// whatever is thrown inside, and gives a finished document to `po_wyniku`. It
// owns the file's bytes so as to let them go once read.
void praca(TabelaZadan& zadania, const ZapisWyniku& po_wyniku, const std::string& id, std::string dane_bajty,
           const nlohmann::json& zadanie, const Uruchomienie& uruchomienie);

}  // namespace wira::shell

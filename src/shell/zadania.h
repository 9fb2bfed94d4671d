// The verification jobs: the verify request read once, and the work the job
// runner does for it while the page polls the job table.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/weryfikuj.h"
#include "shell/odpowiedz.h"
#include "shell/parametry_zadania.h"
#include "shell/wykonawca_zadan.h"

namespace wira::shell {

struct Kontekst;

// The verification as a job sees it: the file's bytes, the request's
// parameters, progress callback. Tests pass stubs.
using Uruchomienie = std::function<Wynik<WynikWeryfikacji>(
    std::string_view dane_bajty, const ParametryZadania& parametry, const Postep& postep)>;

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

// The verify request as a job is started with: the decoded file bytes and the
// parameters, or the reason they cannot be read, which ends the job before the run.
struct ZadanieWeryfikacji {
  std::string bajty;
  Wynik<ParametryZadania> parametry = ParametryZadania{};
};

// The part of POST "/api/verify" before any job exists, with no effect:
// nullopt for a body that is not an object or a `data_b64` that cannot be decoded.
std::optional<ZadanieWeryfikacji> przygotuj_zadanie(const nlohmann::json& body);

// The verification job's work for the runner: `uruchomienie` over the
// request, the finished document given to `po_wyniku`. It owns the file's
// bytes so as to let them go once read.
PracaZadania praca_weryfikacji(ZadanieWeryfikacji zadanie, ZapisWyniku po_wyniku, Uruchomienie uruchomienie);

// POST "/api/verify" with the given run and the parsed body: 400 for a body
// that is not an object or a `data_b64` that cannot be decoded; otherwise a
// new job in `k.zadania` and its id. The job keeps its own copy of
// `k.po_wyniku` and of the run.
Odpowiedz rozpocznij_weryfikacje(const Kontekst& k, const nlohmann::json& body, Uruchomienie uruchomienie);

}  // namespace wira::shell

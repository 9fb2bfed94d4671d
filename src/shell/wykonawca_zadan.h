// The one job runner: every kind of job (a verification, the flat file's
// download and import) gets its id, its record in the job table, its thread
// and its `job_id` reply here, and ends in "gotowe" or "blad" whatever its
// work throws.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "register/rekordy.h"
#include "shell/odpowiedz.h"
#include "shell/tabela_zadan.h"
#include "wynik.h"

namespace wira::shell {

// What one job does. Only `wykonaj` is required.
struct PracaZadania {
  // The work, on the job's thread, reporting its steps through `postep`: the
  // finished record's text, or the failure that ends the job. It may throw:
  // the job then ends with the exception's text, or `blad_nieoczekiwany` for
  // anything that is no std::exception.
  std::function<Wynik<std::shared_ptr<const std::string>>(const Postep& postep)> wykonaj;
  std::string blad_nieoczekiwany;
  // Given a finished record just before the table stores it, and right after;
  // never for a failed job. Neither may throw.
  std::function<void(const std::string&id, const std::shared_ptr<const std::string>&rekord)> przed_zapisaniem,
      po_zapisaniu;
};

// Runs `praca` for the job `id`, already added to `zadania`, on the calling
// thread, and stores its final record. Never throws.
void wykonaj_zadanie(TabelaZadan& zadania, const std::string& id, const PracaZadania& praca) noexcept;

// A new job in `zadania` running `praca` on a thread of its own (the table
// waits for it before it goes): the `job_id` reply.
Odpowiedz uruchom_zadanie(TabelaZadan& zadania, PracaZadania praca);

// The reply that names a started job: {"job_id": id}.
Odpowiedz odpowiedz_z_id(const std::string& id);

}  // namespace wira::shell

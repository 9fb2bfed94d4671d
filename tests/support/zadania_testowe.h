// Helpers of the job tests: a small fixed result, the id of a job_id reply,
// and waiting for a job to end through its route.
#pragma once

#include <string>

#include "engine/weryfikuj.h"
#include "shell/kontekst.h"
#include "shell/odpowiedz.h"

namespace wira::test {

// One "ZGODNY" transfer named `nazwa`, in a document of its own name.
WynikWeryfikacji maly_wynik(const std::string& nazwa);

// The id of a {"job_id": ...} reply; a test failure, and "", for any other reply.
std::string job_id(const shell::Odpowiedz& o);

// The job's record once it is no longer "praca" (a failure after 20 s).
std::string czekaj_na_koniec(const shell::Kontekst& k, const std::string& id);

}  // namespace wira::test

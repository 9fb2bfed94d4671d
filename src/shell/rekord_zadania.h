// The job record, as GET /api/job answers it: the one place that knows its
// shape for every kind of job, running, finished or failed.
#pragma once

#include <string>
#include <string_view>

namespace wira::shell {

// The record of an id the table never had.
inline constexpr std::string_view REKORD_BRAK = R"({"stan": "brak"})";

// A finished record is this opening, the job's result as JSON text, and this closing.
inline constexpr std::string_view POCZATEK_REKORDU_GOTOWE = R"({"stan": "gotowe", "procent": 100, "wynik": )";
inline constexpr std::string_view KONIEC_REKORDU_GOTOWE = "}";

// The record of a running job at its step `krok`, `procent` done.
std::string rekord_praca(const std::string& krok, int procent);

// The final record of a job that failed, with its reason.
std::string rekord_blad(const std::string& blad);

// The finished record around a result's JSON text.
std::string rekord_gotowe(std::string_view wynik);

// The result inside a finished record, a view into `rekord`; empty for a text
// that is not a finished record.
std::string_view dokument_rekordu(std::string_view rekord);

}  // namespace wira::shell

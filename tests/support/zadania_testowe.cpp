// Helpers of the job tests.
#include "support/zadania_testowe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "shell/trasy_zadan.h"

namespace wira::test {

// Supplies the job tests with a one-transfer result whose summary and count agree with it, and
// follows a job from reply to end: the id is taken from the start reply, then polled through the
// job route until the record leaves "praca".
WynikWeryfikacji maly_wynik(const std::string& nazwa) {
  WynikWeryfikacji w;
  Przelew p;
  p.lp = 1;
  p.nazwa = nazwa;
  p.status = "ZGODNY";
  p.wynik = 100;
  w.przelewy.push_back(p);
  w.podsumowanie = {{"ZGODNY", 1}};
  w.meta.plik = nazwa;
  w.meta.liczba = 1;
  w.meta.czas = "2026-12-20T10:00:00";
  return w;
}

std::string job_id(const shell::Odpowiedz& o) {
  EXPECT_EQ(o.status, 200) << o.cialo;
  std::smatch m;
  // The matches in m point into this string, so it must outlive them.
  const std::string cialo = o.cialo;
  if (!std::regex_match(cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) {
    ADD_FAILURE() << "no job id in " << o.cialo;
    return {};
  }
  return m[1];
}

std::string czekaj_na_koniec(const shell::Kontekst& k, const std::string& id) {
  const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string rekord;
  while (std::chrono::steady_clock::now() < koniec) {
    rekord = shell::obsluz_job(k, "/api/job?id=" + id).tresc();
    if (rekord.find(R"("stan": "praca")") == std::string::npos) return rekord;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // On a timeout the last record is still returned, so the caller's own checks run on an
  // unfinished job.
  ADD_FAILURE() << "job " << id << " still running: " << rekord;
  return rekord;
}

}  // namespace wira::test

// The two job routes: POST /api/verify reading its body once, and GET
// /api/job answering a job's record by the id in its target.
#include "shell/trasy_zadan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/cialo_json.h"
#include "shell/dokument.h"
#include "shell/tabela_zadan.h"
#include "shell/zadania.h"
#include "support/kodowanie_base64.h"
#include "support/kontekst_testowy.h"
#include "support/zadania_testowe.h"

namespace wira::shell {
namespace {

using test::base64;
using test::czekaj_na_koniec;
using test::job_id;
using test::maly_wynik;

std::string odmowa(const std::string& powod) {
  return R"({"blad": "nieprawidlowe zadanie", "powod": ")" + powod + R"("})";
}

// A body the strict reader refuses gets the fixed error text with its reason
// beside it, and no job; one it accepts but that names no readable file gets
// the file's 400.
TEST(TrasyZadanVerify, RefusedBodiesSayWhyAndStartNoJob) {
  test::KontekstTestowy t;
  struct Przypadek {
    std::string cialo;
    std::string odpowiedz;
  };
  const std::vector<Przypadek> przypadki = {
      {"{", odmowa(BLAD_JSON)},
      {"{} x", odmowa(BLAD_JSON)},
      {"\xEF\xBB\xBF{}", odmowa(BLAD_BOM)},
      {"{\"filename\": \"\xFF\"}", odmowa(BLAD_UTF8)},
      {"{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}", odmowa(BLAD_ZAGNIEZDZENIA)},
      {"[]", R"({"blad": "nie udalo sie odczytac pliku"})"},
      {R"({"data_b64": "QUI"})", R"({"blad": "nie udalo sie odczytac pliku"})"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.cialo);
    const Odpowiedz o = obsluz_verify(t.k, p.cialo);
    EXPECT_EQ(o.status, 400);
    EXPECT_EQ(o.typ, "application/json; charset=utf-8");
    EXPECT_EQ(o.cialo, p.odpowiedz);
  }
  EXPECT_EQ(*t.zadania.tekst("nieznany"), REKORD_BRAK);
}

// An empty body is the empty object: a job over no bytes, which the demo
// register's run ends with its own text.
TEST(TrasyZadanVerify, AcceptedBodyStartsAJobOverTheContextsRun) {
  test::KontekstTestowy t;
  const std::string pusty = czekaj_na_koniec(t.k, job_id(obsluz_verify(t.k, "")));
  EXPECT_EQ(pusty, rekord_blad(BRAK_PRZELEWOW));
  const std::string bez_prog = czekaj_na_koniec(
      t.k, job_id(obsluz_verify(t.k, R"({"data_b64": ")" + base64("a;b\n") + R"(", "prog": "x"})")));
  EXPECT_EQ(bez_prog, rekord_blad(R"(Nieprawidłowy próg podobieństwa: "x")"));
}

TEST(TrasyZadanJob, UnknownIdsGiveBrakAndTheRouteMatchesByPrefix) {
  test::KontekstTestowy t;
  const Uruchomienie run = [](auto&&...) { return maly_wynik("x"); };
  const std::string id = job_id(rozpocznij_weryfikacje(t.k, nlohmann::json::object(), run));
  const std::string rekord = czekaj_na_koniec(t.k, id);
  const std::string BRAK = R"({"stan": "brak"})";
  for (const std::string& cel :
       std::vector<std::string>{"/api/job?id=" + id + "&t=1", "/api/job",
                                "/api/job?id=", "/api/job?id=nieznany", "/api/job?id=" + id.substr(0, 11)}) {
    SCOPED_TRACE(cel);
    const Odpowiedz o = obsluz_job(t.k, cel);
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(o.tresc(), BRAK);
  }
  EXPECT_EQ(obsluz_job(t.k, "/api/jobs?id=" + id).tresc(), rekord);
  test::KontekstTestowy inny;  // another context's table holds none of these jobs
  EXPECT_EQ(obsluz_job(inny.k, "/api/job?id=" + id).tresc(), BRAK);
  EXPECT_EQ(obsluz_job(t.k, "/api/job?x=1&id=" + id).tresc(), rekord);
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id).typ, "application/json; charset=utf-8");
}

TEST(TrasyZadanJob, AJobWhoseRecordIsNoLongerKeptAnswers404) {
  test::KontekstTestowy t;
  const Uruchomienie run = [](std::string_view b, const ParametryZadania&, const Postep&) {
    return maly_wynik(std::string(b));
  };
  std::vector<std::string> id;
  for (std::size_t i = 0; i <= ZACHOWANE_WYNIKI; ++i) {
    id.push_back(
        job_id(rozpocznij_weryfikacje(t.k, {{"data_b64", base64("plik " + std::to_string(i))}}, run)));
    czekaj_na_koniec(t.k, id.back());
  }
  const Odpowiedz stary = obsluz_job(t.k, "/api/job?id=" + id.front());
  EXPECT_EQ(stary.status, 404);
  EXPECT_EQ(stary.tresc(), R"({"blad": "nie znaleziono"})");
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id[1]).tresc(), rekord_gotowe(maly_wynik("plik 1")));
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id.back()).tresc(), rekord_gotowe(maly_wynik("plik 5")));
}

}  // namespace
}  // namespace wira::shell

// The job runner: how a job's work ends its record, the steps around the
// store, and a started job's reply and thread.
#include "shell/wykonawca_zadan.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/rekord_zadania.h"
#include "support/kontekst_testowy.h"
#include "support/zadania_testowe.h"

namespace wira::shell {
namespace {

using Rekord = std::shared_ptr<const std::string>;

// Leaves both steps around the store unset, so a test that needs them must assign them itself. The
// text in blad_nieoczekiwany is what the record shows when a failure brings no text of its own.
PracaZadania praca_z(std::function<Wynik<Rekord>(const Postep&)> wykonaj) {
  PracaZadania p;
  p.wykonaj = std::move(wykonaj);
  p.blad_nieoczekiwany = "Nieoczekiwany błąd próby";
  return p;
}

// Shares no base with std::exception, so a handler for that base does not catch it and there is no
// what() to quote.
struct ObcyWyjatek {};

TEST(WykonawcaZadan, EveryWayTheWorkEndsGivesOneFinalRecord) {
  struct Przypadek {
    const char* opis;
    std::function<Wynik<Rekord>(const Postep&)> wykonaj;
    std::string rekord;
  };
  // The expected records are raw strings, so the backslashes in the failure case are part of the
  // record: quotes in an error text must arrive escaped as JSON. An empty Rekord counts as a
  // failure too, because the table would have no text to show.
  const std::vector<Przypadek> przypadki = {
      {"a record",
       [](const Postep&) -> Wynik<Rekord> { return std::make_shared<const std::string>("{\"x\": 1}"); },
       "{\"x\": 1}"},
      {"a failure", [](const Postep&) -> Wynik<Rekord> { return blad("zły \"plik\""); },
       R"({"stan": "blad", "blad": "zły \"plik\""})"},
      {"an exception", [](const Postep&) -> Wynik<Rekord> { throw std::runtime_error("zepsuty"); },
       R"({"stan": "blad", "blad": "zepsuty"})"},
      {"no memory", [](const Postep&) -> Wynik<Rekord> { throw std::bad_alloc(); },
       R"({"stan": "blad", "blad": "std::bad_alloc"})"},
      {"a foreign exception", [](const Postep&) -> Wynik<Rekord> { throw ObcyWyjatek{}; },
       R"({"stan": "blad", "blad": "Nieoczekiwany błąd próby"})"},
      {"no record", [](const Postep&) -> Wynik<Rekord> { return Rekord{}; },
       R"({"stan": "blad", "blad": "Nieoczekiwany błąd próby"})"},
  };
  // All cases share this table and use their description as job id, so the descriptions must
  // differ.
  TabelaZadan zadania;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    zadania.dodaj(p.opis);
    // Runs on the calling thread, so the record is already final when the next line reads it.
    wykonaj_zadanie(zadania, p.opis, praca_z(p.wykonaj));
    EXPECT_EQ(*zadania.tekst(p.opis), p.rekord);
  }
}

TEST(WykonawcaZadan, ProgressReachesTheRecordAndTheStepsAroundTheStoreSeeIt) {
  TabelaZadan zadania;
  zadania.dodaj("j");
  std::vector<std::string> przebieg;
  PracaZadania p = praca_z([&](const Postep& postep) -> Wynik<Rekord> {
    // The report has to be in the table before this call returns, because the work reads its own
    // record straight after it.
    postep("Czytam", 40);
    przebieg.push_back("praca " + *zadania.tekst("j"));
    return std::make_shared<const std::string>("koniec");
  });
  Rekord przed, po;
  // Reads the table inside the step, which pins the order: here the record still shows 40 percent,
  // while the step after the store already finds the final text.
  p.przed_zapisaniem = [&](const std::string& id, const Rekord& r) {
    przebieg.push_back("przed " + id + " " + *zadania.tekst(id));
    przed = r;
  };
  p.po_zapisaniu = [&](const std::string& id, const Rekord& r) {
    przebieg.push_back("po " + id + " " + *zadania.tekst(id));
    po = r;
  };
  wykonaj_zadanie(zadania, "j", p);
  EXPECT_EQ(przebieg, (std::vector<std::string>{
                          R"(praca {"stan": "praca", "krok": "Czytam", "procent": 40})",
                          R"(przed j {"stan": "praca", "krok": "Czytam", "procent": 40})",
                          "po j koniec",
                      }));
  // Compares the pointers, not the texts, so an equal copy handed to either step would fail here.
  EXPECT_EQ(przed, zadania.tekst("j")) << "the stored record itself";
  EXPECT_EQ(po, zadania.tekst("j"));
}

TEST(WykonawcaZadan, AFailedJobSkipsTheStepsAroundTheStore) {
  TabelaZadan zadania;
  zadania.dodaj("j");
  int kroki = 0;
  PracaZadania p = praca_z([](const Postep&) -> Wynik<Rekord> { return blad("nie"); });
  // Both steps raise the same counter, so zero shows that neither ran.
  p.przed_zapisaniem = p.po_zapisaniu = [&](const std::string&, const Rekord&) { ++kroki; };
  wykonaj_zadanie(zadania, "j", p);
  EXPECT_EQ(kroki, 0);
  EXPECT_EQ(*zadania.tekst("j"), rekord_blad("nie"));
}

TEST(WykonawcaZadan, AStartedJobRunsOnItsOwnThreadBehindItsJobIdReply) {
  test::KontekstTestowy t;
  // Holds the work open until the reply has been checked. If an assertion leaves the test early,
  // the promise is destroyed before t, which also ends the wait of the job's thread.
  std::promise<void> puszczony;
  std::shared_future<void> puszczony_f = puszczony.get_future();
  const Odpowiedz o =
      uruchom_zadanie(t.zadania, praca_z([puszczony_f](const Postep& postep) -> Wynik<Rekord> {
                        postep("Czekam", 10);
                        puszczony_f.wait();
                        return std::make_shared<const std::string>("{}");
                      }));
  EXPECT_EQ(o.typ, "application/json; charset=utf-8");
  const std::string id = test::job_id(o);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(o.cialo, odpowiedz_z_id(id).cialo);
  // Still running: the reply came before the work ended.
  EXPECT_NE(t.zadania.tekst(id)->find(R"("stan": "praca")"), std::string::npos);
  puszczony.set_value();
  EXPECT_EQ(test::czekaj_na_koniec(t.k, id), "{}");
}

TEST(WykonawcaZadan, JobIdReplyNamesTheId) {
  const Odpowiedz o = odpowiedz_z_id("0123456789ab");
  EXPECT_EQ(o.status, 200);
  EXPECT_EQ(o.cialo, R"({"job_id": "0123456789ab"})");
}

}  // namespace
}  // namespace wira::shell

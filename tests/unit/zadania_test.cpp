// Verification jobs without a server: the start and the work, with stub runs
// that block, report progress or throw.
#include "shell/zadania.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/czas.h"
#include "shell/dokument.h"
#include "shell/tabela_zadan.h"
#include "shell/trasy_zadan.h"
#include "support/kodowanie_base64.h"
#include "support/kontekst_testowy.h"
#include "support/tekst_wyniku.h"
#include "support/zadania_testowe.h"

namespace wira::shell {
namespace {

using ::testing::StartsWith;

const std::string BLAD_400 = R"({"blad": "nie udalo sie odczytac pliku"})";

using test::base64;
using test::czekaj_na_koniec;
using test::job_id;
using test::maly_wynik;

// A stub run that records its arguments and returns a small fixed document.
struct WywolanieRun {
  std::string bajty, nazwa, dzien;
  // No test passes a threshold of -1, so a run that never stored its arguments cannot look like
  // one that did.
  double prog = -1;
  bool nip = false;
};

// A run that is never meant to be reached: it only counts its calls.
Uruchomienie liczaca(std::atomic<int>& wywolania) {
  // The generic parameter list lets the lambda fit the run's signature without naming its
  // arguments. The counter is held by reference and has to outlive the jobs that use it.
  return [&wywolania](auto&&...) {
    ++wywolania;
    return WynikWeryfikacji{};
  };
}

TEST(ZadaniaStart, BadBodiesAnswer400AndStartNothing) {
  test::KontekstTestowy t;
  std::atomic<int> wywolania = 0;
  const Uruchomienie run = liczaca(wywolania);
  // Every entry is valid JSON, so parsing succeeds and the refusal comes from the start itself.
  // Five bodies are no object, five carry data_b64 that is no string, and three carry a string
  // that is not proper base64: a non-ASCII character, or lengths of 3 and 5 where a multiple of 4
  // is needed.
  for (const std::string body :
       {"[]", R"("x")", "1", "true", "null", R"({"data_b64": null})", R"({"data_b64": 5})",
        R"({"data_b64": []})", R"({"data_b64": {}})", R"({"data_b64": true})", R"({"data_b64": "QUJDé"})",
        R"({"data_b64": "QUI"})", R"({"data_b64": "QUJDR"})"}) {
    SCOPED_TRACE(body);
    const Odpowiedz o = rozpocznij_weryfikacje(t.k, nlohmann::json::parse(body), run);
    EXPECT_EQ(o.status, 400);
    EXPECT_EQ(o.typ, "application/json; charset=utf-8");
    EXPECT_EQ(o.cialo, BLAD_400);
  }
  EXPECT_EQ(obsluz_verify(t.k, "[]").cialo, BLAD_400);
  // A job started by mistake would run on its own thread, so it gets a moment to raise the counter
  // before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(wywolania, 0);
}

TEST(ZadaniaStart, WorkerPassesDecodedBytesAndDefaultParameters) {
  test::KontekstTestowy t;
  WywolanieRun wywolanie;
  // Writes to the test's variable from the job's thread. The test reads it only after
  // czekaj_na_koniec has seen the job end, so the two do not overlap.
  const Uruchomienie run = [&](std::string_view b, const ParametryZadania& p, const Postep&) {
    // The list follows the member order of WywolanieRun: p.data is the day, not the file's bytes,
    // which come in as the first argument.
    wywolanie = {std::string(b), p.filename, p.data, p.prog, p.nip_check};
    return maly_wynik(p.filename);
  };
  // Only the bytes are given, so name, threshold, day and NIP check must take their defaults, and
  // the unknown key "inne" must not get in the way.
  const std::string id =
      job_id(rozpocznij_weryfikacje(t.k, {{"data_b64", base64("a;b\n")}, {"inne", 1}}, run));
  const std::string rekord = czekaj_na_koniec(t.k, id);
  EXPECT_EQ(wywolanie.bajty, "a;b\n");
  EXPECT_EQ(wywolanie.nazwa, "plik");
  EXPECT_DOUBLE_EQ(wywolanie.prog, 0.62);
  EXPECT_EQ(wywolanie.dzien, dzisiaj_lokalnie());
  EXPECT_FALSE(wywolanie.nip);
  EXPECT_EQ(rekord, rekord_gotowe(maly_wynik("plik")));
  EXPECT_THAT(rekord, StartsWith(R"({"stan": "gotowe", "procent": 100, "wynik": {"przelewy": [{"lp": 1, )"));
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id).tresc(), rekord);  // the same content on every fetch

  // Covers the loose forms a request may use. A missing data_b64 means no bytes, the text "0.7" is
  // read as a number, and an empty day means today. The NIP check goes by whether the value is
  // empty, so the non-empty text "false" switches it on.
  const std::string id2 = job_id(rozpocznij_weryfikacje(
      t.k, {{"filename", "f.csv"}, {"prog", "0.7"}, {"data", ""}, {"nip_check", "false"}}, run));
  czekaj_na_koniec(t.k, id2);
  EXPECT_EQ(wywolanie.bajty, "");
  EXPECT_EQ(wywolanie.nazwa, "f.csv");
  EXPECT_DOUBLE_EQ(wywolanie.prog, 0.7);
  EXPECT_EQ(wywolanie.dzien, dzisiaj_lokalnie());
  EXPECT_TRUE(wywolanie.nip);
}

TEST(ZadaniaPostep, PollsSeeStartThenTheRunsProgressThenTheResult) {
  test::KontekstTestowy t;
  // Three gates fix the order of the two threads: start holds the run back until the first poll is
  // done, krok_zgloszony tells the test that progress was reported, and koniec keeps the job from
  // ending before the second poll.
  std::promise<void> start, krok_zgloszony, koniec;
  std::shared_future<void> start_f = start.get_future(), koniec_f = koniec.get_future();
  const Uruchomienie run = [&, start_f, koniec_f](std::string_view, const ParametryZadania&,
                                                  const Postep& postep) {
    start_f.wait();
    postep("Czytam plik", 5);
    // Has to follow the report, otherwise the test could poll while the record still says "Start".
    krok_zgloszony.set_value();
    koniec_f.wait();
    return maly_wynik("x");
  };
  const std::string id = job_id(rozpocznij_weryfikacje(t.k, nlohmann::json::object(), run));
  // The run is still blocked, so this record was made by the start itself: an id can be polled as
  // soon as its reply is there.
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id).tresc(),
            R"({"stan": "praca", "krok": "Start", "procent": 0})");
  start.set_value();
  krok_zgloszony.get_future().wait();
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + id).tresc(),
            R"({"stan": "praca", "krok": "Czytam plik", "procent": 5})");
  koniec.set_value();
  EXPECT_EQ(czekaj_na_koniec(t.k, id), rekord_gotowe(maly_wynik("x")));
}

// Stands for exceptions outside the std::exception family.
struct ObcyWyjatek {};

TEST(ZadaniaBledy, AnyExceptionEndsTheJobInBladWithAText) {
  test::KontekstTestowy t;
  // The first two carry a what() text, which goes into the record unchanged. The int, the foreign
  // struct and the bare string literal have none, so they all end in the same general text; the
  // literal's own words are not used.
  const std::vector<std::pair<std::function<void()>, std::string>> przypadki = {
      {[] { throw std::runtime_error("Nie znaleziono przelewów w pliku - sprawdź format."); },
       R"({"stan": "blad", "blad": "Nie znaleziono przelewów w pliku - sprawdź format."})"},
      {[] { throw std::bad_alloc(); }, R"({"stan": "blad", "blad": "std::bad_alloc"})"},
      {[] { throw 42; }, R"({"stan": "blad", "blad": "Nieoczekiwany błąd weryfikacji"})"},
      {[] { throw ObcyWyjatek{}; }, R"({"stan": "blad", "blad": "Nieoczekiwany błąd weryfikacji"})"},
      {[] { throw "tekst"; }, R"({"stan": "blad", "blad": "Nieoczekiwany błąd weryfikacji"})"},
  };
  for (const auto& [rzuc, rekord] : przypadki) {
    SCOPED_TRACE(rekord);
    // The init-capture gives the job its own copy of the thrower instead of a reference to the
    // loop's pair. The return after the throw is only there to satisfy the declared return type.
    const Uruchomienie run = [rzuc = rzuc](auto&&...) -> WynikWeryfikacji {
      rzuc();
      return {};
    };
    EXPECT_EQ(czekaj_na_koniec(t.k, job_id(rozpocznij_weryfikacje(t.k, nlohmann::json::object(), run))),
              rekord);
  }
}

TEST(ZadaniaBledy, UnreadableThresholdFailsTheJobBeforeTheRun) {
  test::KontekstTestowy t;
  std::atomic<int> wywolania = 0;
  const Uruchomienie run = liczaca(wywolania);
  // An explicit null is an error here, unlike a missing prog, which gets the default of 0.62.
  for (const nlohmann::json& prog : {nlohmann::json("abc"), nlohmann::json(nullptr)}) {
    SCOPED_TRACE(prog.dump());
    const Odpowiedz o = rozpocznij_weryfikacje(t.k, {{"prog", prog}}, run);
    // A bad threshold does not change the reply: the request still gets a job id, and the error
    // shows up in that job's record.
    const std::string rekord = czekaj_na_koniec(t.k, job_id(o));
    EXPECT_THAT(rekord, StartsWith(R"({"stan": "blad", "blad": "Nieprawidłowy próg podobieństwa)"));
  }
  EXPECT_EQ(wywolania, 0);
}

TEST(ZadaniaConcurrent, TwoJobsRunSideBySideEachWithItsOwnProgress) {
  test::KontekstTestowy t;
  std::promise<void> gotowe_a, gotowe_b, koniec;
  std::shared_future<void> koniec_f = koniec.get_future();
  // Builds one run per job. The promise cannot be copied and is passed by reference, while the
  // percentage and the future are copied because the returned lambda outlives this call.
  auto run_z = [&, koniec_f](std::promise<void>& gotowe, int procent) -> Uruchomienie {
    return [&gotowe, procent, koniec_f](std::string_view b, const ParametryZadania&, const Postep& postep) {
      postep("Krok " + std::string(b), procent);
      gotowe.set_value();
      koniec_f.wait();
      return maly_wynik(std::string(b));
    };
  };
  const std::string a = job_id(rozpocznij_weryfikacje(t.k, {{"data_b64", base64("A")}}, run_z(gotowe_a, 30)));
  const std::string b = job_id(rozpocznij_weryfikacje(t.k, {{"data_b64", base64("B")}}, run_z(gotowe_b, 60)));
  ASSERT_NE(a, b);
  // Neither job can end before koniec is set, so both waits return only if the jobs really run at
  // the same time. If the second one queued behind the first, the test would hang here.
  gotowe_a.get_future().wait();
  gotowe_b.get_future().wait();
  std::atomic<bool> stop = false;
  std::thread odpytujacy([&] {  // polls while both records change
    // Job A has reported before this thread starts, so "Start" can no longer appear. Each poll
    // must find either the whole progress record or a finished one, also at the moment of the
    // change.
    while (!stop) {
      const std::string r(obsluz_job(t.k, "/api/job?id=" + a).tresc());
      EXPECT_THAT(r, ::testing::AnyOf(StartsWith(R"({"stan": "praca", "krok": "Krok A", "procent": 30})"),
                                      StartsWith(R"({"stan": "gotowe")")));
    }
  });
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + a).tresc(),
            R"({"stan": "praca", "krok": "Krok A", "procent": 30})");
  EXPECT_EQ(obsluz_job(t.k, "/api/job?id=" + b).tresc(),
            R"({"stan": "praca", "krok": "Krok B", "procent": 60})");
  // Releases both jobs while the other thread is still polling, so that the switch to the final
  // record happens under concurrent reads.
  koniec.set_value();
  EXPECT_EQ(czekaj_na_koniec(t.k, a), rekord_gotowe(maly_wynik("A")));
  EXPECT_EQ(czekaj_na_koniec(t.k, b), rekord_gotowe(maly_wynik("B")));
  // Set only after both jobs have ended. The join must come before the test returns, since the
  // polling thread uses its local variables.
  stop = true;
  odpytujacy.join();
}

// Jobs started one right after another, each ending at once: every one of them
// runs. (With mingw-w64 a thread that ended before it was detached could hand
// the next thread a cleared record, and that job stayed at "Start" for ever.)
TEST(ZadaniaWatki, ShortJobsStartedInARowAllRunToTheirEnd) {
  test::KontekstTestowy t;
  // Jobs per starting thread. With 8 cores there are 16 such threads and 640 jobs; where the core
  // count is unknown and reported as 0, the lower bound of 2 still gives 4 threads.
  constexpr int LICZBA = 40;
  std::atomic<int> wywolania = 0;
  const Uruchomienie run = [&wywolania](auto&&...) {
    ++wywolania;
    return maly_wynik("x");
  };
  // Started from more threads than there are cores, so that a starting thread
  // is often held up right after its job's thread has been made.
  const unsigned zlecajacych = 2 * std::max(2u, std::thread::hardware_concurrency());
  // Each starting thread appends to its own inner vector, so no lock is needed. The outer vector
  // is sized up front and must not grow while they run.
  std::vector<std::vector<Odpowiedz>> odpowiedzi(zlecajacych);
  std::vector<std::thread> watki;
  for (unsigned w = 0; w < zlecajacych; ++w)
    watki.emplace_back([&, w] {
      for (int i = 0; i < LICZBA; ++i)
        odpowiedzi[w].push_back(rozpocznij_weryfikacje(t.k, nlohmann::json::object(), run));
    });
  // The replies may be read only after every starting thread has finished writing them.
  for (std::thread& w : watki) w.join();
  std::vector<std::string> biegnace;
  for (const auto& z_watku : odpowiedzi)
    for (const Odpowiedz& o : z_watku) biegnace.push_back(job_id(o));
  // One deadline covers all jobs together, so a job that is stuck fails the test instead of
  // hanging it.
  const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!biegnace.empty() && std::chrono::steady_clock::now() < koniec) {
    // A finished job answers its record, or 404 once it has left memory; never "praca".
    std::erase_if(biegnace, [&](const std::string& id) {
      return obsluz_job(t.k, "/api/job?id=" + id).tresc().find(R"("stan": "praca")") == std::string::npos;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(biegnace.empty()) << biegnace.size() << " jobs never ended, e.g. " << biegnace.front() << ": "
                                << obsluz_job(t.k, "/api/job?id=" + biegnace.front()).tresc();
  // A job whose record is gone also counts as ended above, so the number of runs is what shows
  // that none was skipped.
  EXPECT_EQ(wywolania, LICZBA * static_cast<int>(zlecajacych));
}

// A job's thread still working when its table goes: the table waits for it,
// so the worker never writes into a table (or a test's fixture) that is gone.
TEST(ZadaniaWatki, TheTableWaitsForItsJobsBeforeItGoes) {
  // The promise, the flag and the releasing thread live outside the block, because they are still
  // used while the context inside it is being destroyed.
  std::promise<void> puszczony;
  std::shared_future<void> puszczony_f = puszczony.get_future();
  std::atomic<bool> zapisany = false;
  std::thread puszczajacy;
  {
    test::KontekstTestowy t;
    t.k.po_wyniku.poczatek = [](const std::string&, std::shared_ptr<const std::string>) {};
    // The save comes after the record is stored, so a set flag shows that the worker got past the
    // table and not merely past the run.
    t.k.po_wyniku.zapis = [&zapisany](const std::string&, std::string_view) { zapisany = true; };
    const Uruchomienie run = [puszczony_f](auto&&...) {
      puszczony_f.wait();
      return maly_wynik("x");
    };
    job_id(rozpocznij_weryfikacje(t.k, nlohmann::json::object(), run));
    // Let go only once the table is being destroyed, or soon after.
    puszczajacy = std::thread([&puszczony] {
      // Gives this thread time to reach the end of the block, where destroying the context has to
      // wait for the blocked job. A table that did not wait would leave the flag unset.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      puszczony.set_value();
    });
  }
  EXPECT_TRUE(zapisany) << "the table went while its job still ran";
  // The thread refers to puszczony, so it must end before that promise goes. Destroying a joinable
  // std::thread would also terminate the program.
  puszczajacy.join();
}

// The worker with a stub save, run on this thread so that the table is read
// after everything the worker does.
class ZadaniaZapis : public ::testing::Test {
 protected:
  // Declared before the save steps and therefore destroyed after them, so steps that refer to the
  // table never outlast it.
  test::KontekstTestowy t;
  ZapisWyniku po_wyniku;
};

TEST_F(ZadaniaZapis, SaveIsMarkedBeforeTheRecordAndSavesTheRecordsOwnDocumentAfterIt) {
  const std::string id = "zapis-kolejnosc";
  std::vector<std::string> przebieg;
  std::shared_ptr<const std::string> przekazany;
  po_wyniku.poczatek = [&](const std::string& i, std::shared_ptr<const std::string> rekord) {
    // The run reports no progress, so a record still at "Start" shows that the table has not yet
    // received the final one.
    przebieg.push_back("poczatek " + i + " " + *t.zadania.tekst(i));
    przebieg.push_back("rekord " + *rekord);
    // Kept for the pointer comparison at the end of the test.
    przekazany = std::move(rekord);
  };
  po_wyniku.zapis = [&](const std::string& i, std::string_view dokument) {
    // Holds a share of the stored record, so its character range stays valid while the view is
    // compared with it. The document must lie strictly inside, because the record has text of its
    // own before and after it.
    const auto rekord = t.zadania.tekst(i);
    przebieg.push_back("zapis " + i + " " + std::string(dokument));
    // A view into the stored record itself, not a copy of it.
    EXPECT_TRUE(dokument.data() > rekord->data() &&
                dokument.data() + dokument.size() < rekord->data() + rekord->size());
  };
  const Uruchomienie run = [](std::string_view, const ParametryZadania&, const Postep&) {
    return maly_wynik("plik");
  };
  t.zadania.dodaj(id);
  // Runs the worker directly under an id chosen by the test, so no job thread is involved and the
  // log needs no lock.
  wykonaj_zadanie(t.zadania, id, praca_weryfikacji({}, po_wyniku, run));
  EXPECT_EQ(przebieg, (std::vector<std::string>{
                          "poczatek " + id + R"( {"stan": "praca", "krok": "Start", "procent": 0})",
                          "rekord " + rekord_gotowe(maly_wynik("plik")),
                          "zapis " + id + " " + test::tekst_wyniku(maly_wynik("plik")),
                      }));
  EXPECT_EQ(*t.zadania.tekst(id), rekord_gotowe(maly_wynik("plik")));
  // Pointer equality: the step before the store and the table share one string.
  EXPECT_EQ(t.zadania.tekst(id), przekazany) << "the save is given the stored record itself";
  // rekord_gotowe takes a result or its already written text, and both forms must give the same
  // record.
  EXPECT_EQ(rekord_gotowe(test::tekst_wyniku(maly_wynik("plik"))), rekord_gotowe(maly_wynik("plik")));
}

TEST_F(ZadaniaZapis, RecordLetGoDuringTheSaveStaysGoneAndAFailedRunIsNotSaved) {
  const std::string id = "zapis-wyparty";
  int zapisy = 0;
  po_wyniku.poczatek = [](const std::string&, std::shared_ptr<const std::string>) {};
  po_wyniku.zapis = [&](const std::string&, std::string_view dokument) {
    ++zapisy;
    // Other jobs end while the disk is slow: this record leaves the table.
    for (std::size_t i = 0; i < ZACHOWANE_WYNIKI; ++i) {
      // Each round adds a job and ends it at once. After ZACHOWANE_WYNIKI of them, the finished
      // records kept in memory are all newer than this job's.
      t.zadania.dodaj("inny" + std::to_string(i));
      t.zadania.zakoncz("inny" + std::to_string(i), "{}");
    }
    // An id that the table no longer holds gives a null pointer, so callers must check before they
    // dereference.
    EXPECT_EQ(t.zadania.tekst(id), nullptr);
    EXPECT_EQ(dokument, test::tekst_wyniku(maly_wynik("plik"))) << "the text outlives the table's record";
  };
  t.zadania.dodaj(id);
  wykonaj_zadanie(t.zadania, id,
                  praca_weryfikacji({}, po_wyniku, [](auto&&...) { return maly_wynik("plik"); }));
  EXPECT_EQ(zapisy, 1);
  // The end of the save must not put the dropped record back.
  EXPECT_EQ(t.zadania.tekst(id), nullptr);

  t.zadania.dodaj("zapis-blad");
  // Uses the same save steps as the first job, so a counter that stays at 1 shows that the failed
  // run never reached the save.
  wykonaj_zadanie(t.zadania, "zapis-blad",
                  praca_weryfikacji({}, po_wyniku, [](auto&&...) -> WynikWeryfikacji {
                    throw std::runtime_error("zepsuty plik");
                  }));
  EXPECT_EQ(zapisy, 1);
  EXPECT_EQ(*t.zadania.tekst("zapis-blad"), R"({"stan": "blad", "blad": "zepsuty plik"})");
}

}  // namespace
}  // namespace wira::shell

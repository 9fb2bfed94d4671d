// Verification jobs without a server: base64, the worker's parameters, the job
// table, the two routes, and stub runs that block, report progress or throw.
#include "shell/zadania.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "engine/czas.h"
#include "shell/base64.h"
#include "shell/json_tekst.h"
#include "shell/losowe.h"
#include "shell/parametry_zadania.h"
#include "shell/trasy_zadan.h"
#include "support/kodowanie_base64.h"

namespace wira::shell {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string BLAD_400 = R"({"blad": "nie udalo sie odczytac pliku"})";

using test::base64;

TEST(Base64, DecodesStandardTextAndSkipsForeignCharacters) {
  std::string dlugie;
  for (int i = 0; i < 300; ++i) dlugie += static_cast<char>(i * 7);
  std::string w_liniach = base64(dlugie);
  for (std::size_t i = 76; i < w_liniach.size(); i += 78) w_liniach.insert(i, "\r\n");
  // Blanks at every place of a group, so groups start at every offset.
  std::string w_odstepach = base64(dlugie);
  for (std::size_t i = 1, krok = 1; i < w_odstepach.size(); i += ++krok % 7 + 1) w_odstepach.insert(i, " ");
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      {"QU JD\n", "ABC"},
      {" \t\r\n", ""},
      {"=QUJD", "ABC"},    // a pad before the second character of a group is skipped
      {"QQ==QUJD", "A"},   // a completed pad ends the data
      {"QU-JD*!", "ABC"},  // "-", "*" and "!" are not in the standard alphabet
      {base64("zażółć"), "zażółć"},
      {w_liniach, dlugie},
      {w_odstepach, dlugie},
  };
  for (const auto& [wejscie, wynik] : przypadki) {
    SCOPED_TRACE(wejscie);
    const std::optional<std::string> bajty = z_base64(wejscie);
    ASSERT_TRUE(bajty.has_value());
    EXPECT_EQ(*bajty, wynik);
  }
}

TEST(Base64, RefusesIncompleteFinalGroupsAndNonAscii) {
  for (const std::string wejscie : {"QUI", "QQ", "QQ=", "QUJDR", "QUJDRQ=", "Q", "QUJD\xc3\xa9", "\xff"}) {
    SCOPED_TRACE(wejscie);
    EXPECT_EQ(z_base64(wejscie), std::nullopt);
  }
}

TEST(ParametryZadania, DefaultsWhenOnlyTheFileIsGiven) {
  const ParametryZadania p = czytaj_parametry(nlohmann::json::object());
  EXPECT_EQ(p.filename, "plik");
  EXPECT_DOUBLE_EQ(p.prog, 0.62);
  EXPECT_EQ(p.data, dzisiaj_lokalnie());
  EXPECT_FALSE(p.nip_check);
}

TEST(ParametryZadania, ThresholdConversions) {
  const std::vector<std::pair<std::string, double>> przypadki = {
      {R"(0.7)", 0.7}, {R"("0.7")", 0.7}, {R"(" 0.7 ")", 0.7}, {R"("+.5")", 0.5}, {R"("1e-1")", 0.1},
      {R"(1)", 1.0},   {R"(-3)", -3.0},   {R"(true)", 1.0},    {R"(false)", 0.0}, {R"("2")", 2.0},
  };
  for (const auto& [wartosc, prog] : przypadki) {
    SCOPED_TRACE(wartosc);
    EXPECT_DOUBLE_EQ(czytaj_parametry({{"prog", nlohmann::json::parse(wartosc)}}).prog, prog);
  }
  for (const std::string wartosc :
       {R"("abc")", "null", R"("0,7")", R"("")", "[]", "{}", R"("0.7x")", R"("+-1")"}) {
    SCOPED_TRACE(wartosc);
    try {
      czytaj_parametry({{"prog", nlohmann::json::parse(wartosc)}});
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), StartsWith("Nieprawidłowy próg podobieństwa"));
    }
  }
}

TEST(ParametryZadania, FalsyValuesGiveTodayAndNoCheck) {
  for (const std::string wartosc : {"null", "false", "0", "0.0", R"("")", "[]", "{}"}) {
    SCOPED_TRACE(wartosc);
    const nlohmann::json v = nlohmann::json::parse(wartosc);
    const ParametryZadania p = czytaj_parametry({{"data", v}, {"nip_check", v}});
    EXPECT_EQ(p.data, dzisiaj_lokalnie());
    EXPECT_FALSE(p.nip_check);
  }
  for (const std::string wartosc : {"true", R"("false")", "1", "[0]", R"({"a": 0})", R"(" ")"}) {
    SCOPED_TRACE(wartosc);
    EXPECT_TRUE(czytaj_parametry({{"nip_check", nlohmann::json::parse(wartosc)}}).nip_check);
  }
}

TEST(ParametryZadania, TextPassesUnchangedAndOtherValuesBecomeTheirJsonText) {
  const ParametryZadania p =
      czytaj_parametry({{"filename", " Przelewy grudzień.csv"}, {"data", "2026-13-45"}});
  EXPECT_EQ(p.filename, " Przelewy grudzień.csv");
  EXPECT_EQ(p.data, "2026-13-45");
  const ParametryZadania q =
      czytaj_parametry(nlohmann::json::parse(R"({"filename": null, "data": [1, "a"]})"));
  EXPECT_EQ(q.filename, "null");
  EXPECT_EQ(q.data, R"([1, "a"])");
  EXPECT_EQ(czytaj_parametry({{"filename", 12}}).filename, "12");
  EXPECT_EQ(czytaj_parametry({{"filename", ""}}).filename, "");
}

TEST(IdZadania, TwelveLowerCaseHexDigitsEachTimeNew) {
  std::set<std::string> widziane;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = nowy_id_zadania();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}"))) << id;
    widziane.insert(id);
  }
  EXPECT_EQ(widziane.size(), 1000u);
}

TEST(IdZadania, TakenAfterTheLastIdEqualsExactlyAsItArrives) {
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"/api/job?id=abc", "abc"},     {"/api/job?id=abc&t=1", "abc&t=1"},
      {"/api/job?id=x&id=y", "y"},    {"/api/jobs?id=abc", "abc"},
      {"/api/job?id=%61bc", "%61bc"}, {"/api/job?id=", ""},
      {"/api/job", "/api/job"},       {"/api/jobid=q", "q"},
  };
  for (const auto& [cel, id] : przypadki) EXPECT_EQ(id_z_celu(cel), id) << cel;
}

// A stub run that records its arguments and returns a small fixed document.
struct WywolanieRun {
  std::string bajty, nazwa, dzien;
  double prog = -1;
  bool nip = false;
};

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

std::string job_id(const Odpowiedz& o) {
  EXPECT_EQ(o.status, 200) << o.cialo;
  std::smatch m;
  const std::string cialo = o.cialo;
  if (!std::regex_match(cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) {
    ADD_FAILURE() << "no job id in " << o.cialo;
    return {};
  }
  return m[1];
}

std::string czekaj_na_koniec(const std::string& id) {
  const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string rekord;
  while (std::chrono::steady_clock::now() < koniec) {
    rekord = obsluz_job("/api/job?id=" + id).tresc();
    if (rekord.find(R"("stan": "praca")") == std::string::npos) return rekord;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ADD_FAILURE() << "job " << id << " still running: " << rekord;
  return rekord;
}

TEST(ZadaniaStart, BadBodiesAnswer400AndStartNothing) {
  std::atomic<int> wywolania = 0;
  const Uruchomienie run = [&](auto&&...) {
    ++wywolania;
    return WynikWeryfikacji{};
  };
  for (const std::string body :
       {"[]", R"("x")", "1", "true", "null", R"({"data_b64": null})", R"({"data_b64": 5})",
        R"({"data_b64": []})", R"({"data_b64": {}})", R"({"data_b64": true})", R"({"data_b64": "QUJDé"})",
        R"({"data_b64": "QUI"})", R"({"data_b64": "QUJDR"})"}) {
    SCOPED_TRACE(body);
    const Odpowiedz o = rozpocznij_zadanie(nlohmann::json::parse(body), run);
    EXPECT_EQ(o.status, 400);
    EXPECT_EQ(o.typ, "application/json; charset=utf-8");
    EXPECT_EQ(o.cialo, BLAD_400);
  }
  EXPECT_EQ(obsluz_verify(nlohmann::json::array()).cialo, BLAD_400);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(wywolania, 0);
}

TEST(ZadaniaStart, WorkerPassesDecodedBytesAndDefaultParameters) {
  WywolanieRun wywolanie;
  const Uruchomienie run = [&](std::string_view b, const std::string& n, double p, const std::string& d,
                               bool nip, const Postep&) {
    wywolanie = {std::string(b), n, d, p, nip};
    return maly_wynik(n);
  };
  const std::string id = job_id(rozpocznij_zadanie({{"data_b64", base64("a;b\n")}, {"inne", 1}}, run));
  const std::string rekord = czekaj_na_koniec(id);
  EXPECT_EQ(wywolanie.bajty, "a;b\n");
  EXPECT_EQ(wywolanie.nazwa, "plik");
  EXPECT_DOUBLE_EQ(wywolanie.prog, 0.62);
  EXPECT_EQ(wywolanie.dzien, dzisiaj_lokalnie());
  EXPECT_FALSE(wywolanie.nip);
  EXPECT_EQ(rekord, rekord_gotowe(maly_wynik("plik")));
  EXPECT_THAT(rekord, StartsWith(R"({"stan": "gotowe", "procent": 100, "wynik": {"przelewy": [{"lp": 1, )"));
  EXPECT_EQ(obsluz_job("/api/job?id=" + id).tresc(), rekord);  // the same content on every fetch

  const std::string id2 = job_id(rozpocznij_zadanie(
      {{"filename", "f.csv"}, {"prog", "0.7"}, {"data", ""}, {"nip_check", "false"}}, run));
  czekaj_na_koniec(id2);
  EXPECT_EQ(wywolanie.bajty, "");
  EXPECT_EQ(wywolanie.nazwa, "f.csv");
  EXPECT_DOUBLE_EQ(wywolanie.prog, 0.7);
  EXPECT_EQ(wywolanie.dzien, dzisiaj_lokalnie());
  EXPECT_TRUE(wywolanie.nip);
}

TEST(ZadaniaWynik, DocumentTextIsTheWriterFormOfTheWholeTree) {
  WynikWeryfikacji w = maly_wynik("zażółć \"x\"");
  w.przelewy.push_back(w.przelewy[0]);
  w.przelewy[1].lp = 2;
  w.podsumowanie.emplace_back("BLEDNY_NRB", 3);
  w.meta.blad_api = "Błąd";
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w)));
  // The members written only when present, each alone and all together.
  w.przelewy[0].mpp = true;
  w.przelewy[1].mpp_idc = "DE\"123";
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w)));
  w.przelewy[0].adres = "UL. KRÓTKA 2, 00-950 WARSZAWA";
  w.przelewy[1].data_zlecenia = "2026-12-21";
  w.przelewy[1].mpp = true;
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w)));
  EXPECT_THAT(tekst_wyniku(w), HasSubstr(R"("status": "ZGODNY", "mpp": true, "adres": )"));
  // The flat file's day on one transfer and in meta, with the reader's warnings after it.
  w.przelewy[1].plik_plaski = "2026-12-20";
  w.meta.plik_plaski = std::pair(std::string("2026-12-20"), std::string(128, 'e'));
  w.meta.ostrzezenia = {"Wiersz 2: uwaga"};
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w)));
  EXPECT_THAT(tekst_wyniku(w),
              HasSubstr(R"("nip_check": "", "plik_plaski": "2026-12-20", "zrodlo_statusu": )"));
  w.przelewy.clear();
  w.meta.blad_api.reset();
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w)));
  EXPECT_THAT(tekst_wyniku(w), HasSubstr(R"("blad_api": null)"));
}

TEST(ZadaniaWynik, TransferTextEscapesLikeTheTreeWriter) {
  WynikWeryfikacji w = maly_wynik("plik");
  Przelew& p = w.przelewy[0];
  p.lp = -7;
  p.nazwa = "a\"b\\c\n\r\t\b\f\x01\x1f\x7f ąż\u2028";
  p.nrb = std::string("\0x", 2);
  p.wykaz_nazwa = "\"\"";
  p.wynik = 100;
  EXPECT_EQ(tekst_wyniku(w), json_tekst(do_json(w))) << tekst_wyniku(w);
}

TEST(ZadaniaPostep, PollsSeeStartThenTheRunsProgressThenTheResult) {
  std::promise<void> start, krok_zgloszony, koniec;
  std::shared_future<void> start_f = start.get_future(), koniec_f = koniec.get_future();
  const Uruchomienie run = [&, start_f, koniec_f](std::string_view, const std::string&, double,
                                                  const std::string&, bool, const Postep& postep) {
    start_f.wait();
    postep("Czytam plik", 5);
    krok_zgloszony.set_value();
    koniec_f.wait();
    return maly_wynik("x");
  };
  const std::string id = job_id(rozpocznij_zadanie(nlohmann::json::object(), run));
  EXPECT_EQ(obsluz_job("/api/job?id=" + id).tresc(), R"({"stan": "praca", "krok": "Start", "procent": 0})");
  start.set_value();
  krok_zgloszony.get_future().wait();
  EXPECT_EQ(obsluz_job("/api/job?id=" + id).tresc(),
            R"({"stan": "praca", "krok": "Czytam plik", "procent": 5})");
  koniec.set_value();
  EXPECT_EQ(czekaj_na_koniec(id), rekord_gotowe(maly_wynik("x")));
}

struct ObcyWyjatek {};

TEST(ZadaniaBledy, AnyExceptionEndsTheJobInBladWithAText) {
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
    const Uruchomienie run = [rzuc = rzuc](auto&&...) -> WynikWeryfikacji {
      rzuc();
      return {};
    };
    EXPECT_EQ(czekaj_na_koniec(job_id(rozpocznij_zadanie(nlohmann::json::object(), run))), rekord);
  }
}

TEST(ZadaniaBledy, UnreadableThresholdFailsTheJobBeforeTheRun) {
  std::atomic<int> wywolania = 0;
  const Uruchomienie run = [&](auto&&...) {
    ++wywolania;
    return WynikWeryfikacji{};
  };
  for (const nlohmann::json& prog : {nlohmann::json("abc"), nlohmann::json(nullptr)}) {
    SCOPED_TRACE(prog.dump());
    const Odpowiedz o = rozpocznij_zadanie({{"prog", prog}}, run);
    const std::string rekord = czekaj_na_koniec(job_id(o));
    EXPECT_THAT(rekord, StartsWith(R"({"stan": "blad", "blad": "Nieprawidłowy próg podobieństwa)"));
  }
  EXPECT_EQ(wywolania, 0);
}

TEST(ZadaniaStan, UnknownIdsGiveBrakAndTheRouteMatchesByPrefix) {
  const Uruchomienie run = [](auto&&...) { return maly_wynik("x"); };
  const std::string id = job_id(rozpocznij_zadanie(nlohmann::json::object(), run));
  const std::string rekord = czekaj_na_koniec(id);
  const std::string BRAK = R"({"stan": "brak"})";
  for (const std::string& cel :
       std::vector<std::string>{"/api/job?id=" + id + "&t=1", "/api/job",
                                "/api/job?id=", "/api/job?id=nieznany", "/api/job?id=" + id.substr(0, 11)}) {
    SCOPED_TRACE(cel);
    const Odpowiedz o = obsluz_job(cel);
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(o.tresc(), BRAK);
  }
  EXPECT_EQ(obsluz_job("/api/jobs?id=" + id).tresc(), rekord);
  EXPECT_EQ(obsluz_job("/api/job?x=1&id=" + id).tresc(), rekord);
  EXPECT_EQ(obsluz_job("/api/job?id=" + id).typ, "application/json; charset=utf-8");
}

TEST(ZadaniaConcurrent, TwoJobsRunSideBySideEachWithItsOwnProgress) {
  std::promise<void> gotowe_a, gotowe_b, koniec;
  std::shared_future<void> koniec_f = koniec.get_future();
  auto run_z = [&, koniec_f](std::promise<void>& gotowe, int procent) -> Uruchomienie {
    return [&gotowe, procent, koniec_f](std::string_view b, const std::string&, double, const std::string&,
                                        bool, const Postep& postep) {
      postep("Krok " + std::string(b), procent);
      gotowe.set_value();
      koniec_f.wait();
      return maly_wynik(std::string(b));
    };
  };
  const std::string a = job_id(rozpocznij_zadanie({{"data_b64", base64("A")}}, run_z(gotowe_a, 30)));
  const std::string b = job_id(rozpocznij_zadanie({{"data_b64", base64("B")}}, run_z(gotowe_b, 60)));
  ASSERT_NE(a, b);
  gotowe_a.get_future().wait();
  gotowe_b.get_future().wait();
  std::atomic<bool> stop = false;
  std::thread odpytujacy([&] {  // polls while both records change
    while (!stop) {
      const std::string r(obsluz_job("/api/job?id=" + a).tresc());
      EXPECT_THAT(r, ::testing::AnyOf(StartsWith(R"({"stan": "praca", "krok": "Krok A", "procent": 30})"),
                                      StartsWith(R"({"stan": "gotowe")")));
    }
  });
  EXPECT_EQ(obsluz_job("/api/job?id=" + a).tresc(), R"({"stan": "praca", "krok": "Krok A", "procent": 30})");
  EXPECT_EQ(obsluz_job("/api/job?id=" + b).tresc(), R"({"stan": "praca", "krok": "Krok B", "procent": 60})");
  koniec.set_value();
  EXPECT_EQ(czekaj_na_koniec(a), rekord_gotowe(maly_wynik("A")));
  EXPECT_EQ(czekaj_na_koniec(b), rekord_gotowe(maly_wynik("B")));
  stop = true;
  odpytujacy.join();
}

TEST(ZadaniaPamiec, OnlyTheLatestFinishedJobsKeepTheirRecordsAndRunningOnesAreNeverLetGo) {
  static_assert(ZACHOWANE_WYNIKI == 5);
  const std::string PRACA = R"({"stan": "praca", "krok": "Start", "procent": 0})";
  TabelaZadan t;
  t.dodaj("biegnie");
  for (int i = 0; i < 6; ++i) {
    t.dodaj("z" + std::to_string(i));
    t.zakoncz("z" + std::to_string(i), "wynik " + std::to_string(i));
  }
  const auto trzymany = t.tekst("z1");  // a reply still being written
  EXPECT_EQ(t.tekst("z0"), nullptr);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(*t.tekst("z" + std::to_string(i)), "wynik " + std::to_string(i)) << i;
  EXPECT_EQ(t.tekst("z5").get(), t.tekst("z5").get()) << "a finished record is shared, not copied";
  EXPECT_EQ(*t.tekst("biegnie"), PRACA);
  EXPECT_EQ(*t.tekst("nieznany"), R"({"stan": "brak"})");

  // The long-running job finishes last, so it stays and the oldest kept one goes.
  t.zakoncz("biegnie", "wynik biegnie");
  EXPECT_EQ(t.tekst("z1"), nullptr);
  EXPECT_EQ(*trzymany, "wynik 1");
  EXPECT_EQ(*t.tekst("biegnie"), "wynik biegnie");
  for (int i = 2; i < 6; ++i) EXPECT_NE(t.tekst("z" + std::to_string(i)), nullptr) << i;
}

TEST(ZadaniaPamiec, AJobWhoseRecordIsNoLongerKeptAnswers404) {
  const Uruchomienie run = [](std::string_view b, const std::string&, double, const std::string&, bool,
                              const Postep&) { return maly_wynik(std::string(b)); };
  std::vector<std::string> id;
  for (std::size_t i = 0; i <= ZACHOWANE_WYNIKI; ++i) {
    id.push_back(job_id(rozpocznij_zadanie({{"data_b64", base64("plik " + std::to_string(i))}}, run)));
    czekaj_na_koniec(id.back());
  }
  const Odpowiedz stary = obsluz_job("/api/job?id=" + id.front());
  EXPECT_EQ(stary.status, 404);
  EXPECT_EQ(stary.tresc(), R"({"blad": "nie znaleziono"})");
  EXPECT_EQ(obsluz_job("/api/job?id=" + id[1]).tresc(), rekord_gotowe(maly_wynik("plik 1")));
  EXPECT_EQ(obsluz_job("/api/job?id=" + id.back()).tresc(), rekord_gotowe(maly_wynik("plik 5")));
}

// The worker with a stub save, run on this thread so that the table is read
// after everything the worker does.
class ZadaniaZapis : public ::testing::Test {
 protected:
  void TearDown() override { PO_WYNIKU = {}; }
};

TEST_F(ZadaniaZapis, SaveIsMarkedBeforeTheRecordAndSavesTheRecordsOwnDocumentAfterIt) {
  const std::string id = "zapis-kolejnosc";
  std::vector<std::string> przebieg;
  PO_WYNIKU.poczatek = [&](const std::string& i) {
    przebieg.push_back("poczatek " + i + " " + *ZADANIA.tekst(i));
  };
  PO_WYNIKU.zapis = [&](const std::string& i, std::string_view dokument) {
    const auto rekord = ZADANIA.tekst(i);
    przebieg.push_back("zapis " + i + " " + std::string(dokument));
    // A view into the stored record itself, not a copy of it.
    EXPECT_TRUE(dokument.data() > rekord->data() &&
                dokument.data() + dokument.size() < rekord->data() + rekord->size());
  };
  const Uruchomienie run = [](std::string_view, const std::string&, double, const std::string&, bool,
                              const Postep&) { return maly_wynik("plik"); };
  ZADANIA.dodaj(id);
  praca(id, "", nlohmann::json::object(), run);
  EXPECT_EQ(przebieg, (std::vector<std::string>{
                          "poczatek " + id + R"( {"stan": "praca", "krok": "Start", "procent": 0})",
                          "zapis " + id + " " + tekst_wyniku(maly_wynik("plik")),
                      }));
  EXPECT_EQ(*ZADANIA.tekst(id), rekord_gotowe(maly_wynik("plik")));
  EXPECT_EQ(rekord_gotowe(tekst_wyniku(maly_wynik("plik"))), rekord_gotowe(maly_wynik("plik")));
}

TEST_F(ZadaniaZapis, RecordLetGoDuringTheSaveStaysGoneAndAFailedRunIsNotSaved) {
  const std::string id = "zapis-wyparty";
  int zapisy = 0;
  PO_WYNIKU.poczatek = [](const std::string&) {};
  PO_WYNIKU.zapis = [&](const std::string&, std::string_view dokument) {
    ++zapisy;
    // Other jobs end while the disk is slow: this record leaves the table.
    for (std::size_t i = 0; i < ZACHOWANE_WYNIKI; ++i) {
      ZADANIA.dodaj("inny" + std::to_string(i));
      ZADANIA.zakoncz("inny" + std::to_string(i), "{}");
    }
    EXPECT_EQ(ZADANIA.tekst(id), nullptr);
    EXPECT_EQ(dokument, tekst_wyniku(maly_wynik("plik"))) << "the text outlives the table's record";
  };
  ZADANIA.dodaj(id);
  praca(id, "", nlohmann::json::object(),
        [](std::string_view, const std::string&, double, const std::string&, bool, const Postep&) {
          return maly_wynik("plik");
        });
  EXPECT_EQ(zapisy, 1);
  EXPECT_EQ(ZADANIA.tekst(id), nullptr);

  ZADANIA.dodaj("zapis-blad");
  praca("zapis-blad", "", nlohmann::json::object(),
        [](std::string_view, const std::string&, double, const std::string&, bool,
           const Postep&) -> WynikWeryfikacji { throw std::runtime_error("zepsuty plik"); });
  EXPECT_EQ(zapisy, 1);
  EXPECT_EQ(*ZADANIA.tekst("zapis-blad"), R"({"stan": "blad", "blad": "zepsuty plik"})");
}

}  // namespace
}  // namespace wira::shell

// Verification jobs end to end in demo mode: the real executable over HTTP,
// the example files, progress while polling, the final record, two jobs at
// once, the 400 cases, the parameter defaults and the job-status route.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "engine/czas.h"
#include "support/klient_http.h"
#include "support/klient_zadan.h"
#include "support/program.h"

namespace wira::test {
namespace {

// Reads from the source tree through the compiled-in WIRA_SOURCE_DIR, so the expected statuses
// below are tied to the example files there: a changed row in one of them changes several tests.
std::string przyklad(const std::string& nazwa) {
  return przeczytaj(std::filesystem::path(WIRA_SOURCE_DIR) / "examples" / nazwa);
}

// gtest builds a new fixture for each test, so each has its own process and starts with no jobs.
// The helpers make a new KlientZadan per call and share only `port_`, which is not written after
// SetUp; that is why the tests below can call them from several threads at once.
class JobsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    program_.uruchom();
    port_ = program_.czekaj_na_start();
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to send requests
    // to port 0.
    ASSERT_NE(port_, 0);
  }

  OdpowiedzHttp zapytaj(const std::string& zadanie) { return KlientZadan(port_).zapytaj(zadanie); }
  std::string start(const nlohmann::ordered_json& body) { return KlientZadan(port_).start(body); }
  // Polls until the job has ended. `kroki` holds the progress seen on the way as (text, percent)
  // pairs, `koncowy` the exact text of the final record.
  Przebieg czekaj(const std::string& id) { return KlientZadan(port_).czekaj(id); }

  Program program_{};
  unsigned short port_ = 0;
};

// The keys in document order. This relies on ordered_json: plain nlohmann::json sorts keys by
// name, and a comparison would then say nothing about the order the program wrote.
std::vector<std::string> klucze(const nlohmann::ordered_json& o) {
  std::vector<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
  return k;
}

// lp, status, wynik, request_id, nip_check and zrodlo_statusu of each transfer, in the result's order.
std::vector<std::string> skrot(const nlohmann::ordered_json& wynik) {
  std::vector<std::string> w;
  for (const auto& p : wynik["przelewy"]) {
    // An empty field still leaves its separator, so the expected lines hold runs of spaces: two
    // before "nazwa" when only nip_check is empty, three when request_id is empty too, as in "7
    // BLEDNY_NRB 0   nazwa".
    w.push_back(std::to_string(p["lp"].get<int>()) + " " + p["status"].get<std::string>() + " " +
                std::to_string(p["wynik"].get<int>()) + " " + p["request_id"].get<std::string>() + " " +
                p["nip_check"].get<std::string>() + " " + p["zrodlo_statusu"].get<std::string>());
  }
  return w;
}

// The register counters stay at zero because demo mode sends no requests. It ends with a comma and
// a space because "czas" follows, whose value changes from run to run and is matched by a pattern
// instead.
const std::string META_KONIEC =
    R"("licznik": {"zapytania": 0, "checki": 0, "konta": 0, "z_cache": 0, "limit_wyczerpany": false}, )";

// The result groups transfers by status (NIEZGODNY, BLEDNY_NRB, DO_SPRAWDZENIA, BRAK_W_WYKAZIE,
// ZGODNY) and keeps ascending lp inside a group. That is why lp 3 comes first here and lp 1 only
// sixth. The later tests expect the same order.
TEST_F(JobsDemo, CsvExampleGivesItsStatusesWithProgressSeenWhilePolling) {
  const std::string id = start({{"data_b64", base64(przyklad("przelewy-z-naglowkiem.csv"))},
                                {"filename", "przelewy-z-naglowkiem.csv"},
                                {"data", "2026-12-20"}});
  const Przebieg p = czekaj(id);
  ASSERT_FALSE(p.kroki.empty());
  EXPECT_TRUE(std::find(p.kroki.begin(), p.kroki.end(),
                        std::pair<std::string, int>("Tryb demo - bez zapytań do API", 80)) != p.kroki.end());
  // Progress may stand still between two polls but must not go back, hence LE and not LT.
  for (std::size_t i = 1; i < p.kroki.size(); ++i) EXPECT_LE(p.kroki[i - 1].second, p.kroki[i].second);

  // Compared as raw text, because parsing would lose the spaces after colons and commas that are
  // part of the expected format.
  ASSERT_EQ(p.koncowy.rfind(R"({"stan": "gotowe", "procent": 100, "wynik": {"przelewy": [{"lp": 3, )", 0), 0u)
      << p.koncowy;
  const auto j = nlohmann::ordered_json::parse(p.koncowy);
  EXPECT_EQ(klucze(j), (std::vector<std::string>{"stan", "procent", "wynik"}));
  // The "without NIP check" column of examples/README.md, worst first.
  EXPECT_EQ(skrot(j["wynik"]), (std::vector<std::string>{
                                   "3 NIEZGODNY 12 DEMO-223344  nazwa",
                                   "7 BLEDNY_NRB 0   nazwa",
                                   "2 DO_SPRAWDZENIA 50 DEMO-543210  nazwa",
                                   "5 BRAK_W_WYKAZIE 0 DEMO-667788  nazwa",
                                   "8 BRAK_W_WYKAZIE 0 DEMO-667788  nazwa",
                                   "1 ZGODNY 100 DEMO-567890  nazwa",
                                   "4 ZGODNY 100 DEMO-543210  nazwa",
                                   "6 ZGODNY 100 DEMO-223344  nazwa",
                               }));
  // The fixed parts, byte for byte: a record with a register match, one whose
  // name holds quotes (escaped) and a non-ASCII letter, and the tail.
  EXPECT_NE(
      p.koncowy.find(
          R"({"lp": 1, "nazwa": "ABC Sp. z o.o.", "nrb": "38101010100000001234567890", "kwota": "1 250,00", )"
          R"("nip": "5250001121", "wykaz_nazwa": "ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", )"
          R"("wykaz_nip": "5250001121", "status_vat": "Czynny", "wynik": 100, "request_id": "DEMO-567890", )"
          R"("nip_check": "", "zrodlo_statusu": "nazwa", "status": "ZGODNY"})"),
      std::string::npos)
      << p.koncowy;
  EXPECT_NE(
      p.koncowy.find(
          R"({"lp": 5, "nazwa": "Hurtownia \"Pod Lipą\" s.c.", "nrb": "74116022020000000155667788", )"
          R"("kwota": "640,00", "nip": "", "wykaz_nazwa": "", "wykaz_nip": "", "status_vat": "", "wynik": 0, )"
          R"("request_id": "DEMO-667788", "nip_check": "", "zrodlo_statusu": "nazwa", "status": "BRAK_W_WYKAZIE"})"),
      std::string::npos)
      << p.koncowy;
  // The summary adds up to the 8 transfers (3+1+1+2+1). The 4 accounts can be followed by request
  // id: lp 1 alone, lp 2 and 4, lp 3 and 6, lp 5 and 8; lp 7 has a wrong account number and is not
  // counted.
  const std::string ogon =
      R"(], "podsumowanie": {"ZGODNY": 3, "DO_SPRAWDZENIA": 1, "NIEZGODNY": 1, "BRAK_W_WYKAZIE": 2, "BLEDNY_NRB": 1}, )"
      R"("meta": {"plik": "przelewy-z-naglowkiem.csv", "format": "csv", "kodowanie": "utf-8-sig", "data": "2026-12-20", )"
      R"("liczba": 8, "unikalne_konta": 4, "blad_api": null, )" +
      META_KONIEC;
  EXPECT_NE(p.koncowy.find(ogon), std::string::npos) << p.koncowy;
  // The three braces before `$` close meta, wynik and the record, so "demo" must be the last key
  // of meta when there are no warnings.
  EXPECT_TRUE(std::regex_search(
      p.koncowy, std::regex(R"("czas": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", "demo": true\}\}\}$)")));
  // Fetched again, the same bytes.
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + id)).cialo, p.koncowy);
}

// The answer replaces the status and its source but leaves the name score. NIE gives NIEZGODNY
// even at 100 (lp 4) and where the account is not on the list (lp 8). TAK lifts lp 2 from
// DO_SPRAWDZENIA to ZGODNY at 50, but lp 3, at 12, only from NIEZGODNY to DO_SPRAWDZENIA.
TEST_F(JobsDemo, NipChecksOverrideNameStatusesWithoutPausing) {
  // Taken before the upload, so sending and polling count too. Six pauses of 0.5 s would fill the
  // 3 s limit by themselves.
  const auto t0 = std::chrono::steady_clock::now();
  const std::string id =
      start({{"data_b64", base64(przyklad("przelewy-z-naglowkiem.csv"))}, {"nip_check", true}});
  const auto j = nlohmann::ordered_json::parse(czekaj(id).koncowy);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));  // no 0.5 s for each of 6 checks
  // The "with NIP check" column of examples/README.md: lp 5 has no NIP, lp 7 a wrong account.
  EXPECT_EQ(skrot(j["wynik"]), (std::vector<std::string>{
                                   "4 NIEZGODNY 100 DEMO-543210 NIE nip_check",
                                   "8 NIEZGODNY 0 DEMO-667788 NIE nip_check",
                                   "7 BLEDNY_NRB 0   nazwa",
                                   "3 DO_SPRAWDZENIA 12 DEMO-223344 TAK nip_check",
                                   "5 BRAK_W_WYKAZIE 0 DEMO-667788  nazwa",
                                   "1 ZGODNY 100 DEMO-567890 TAK nip_check",
                                   "2 ZGODNY 50 DEMO-543210 TAK nip_check",
                                   "6 ZGODNY 100 DEMO-223344 TAK nip_check",
                               }));
  // `dump()` writes no spaces, unlike the served text, so this checks the counts and their order
  // but not the formatting.
  EXPECT_EQ(j["wynik"]["podsumowanie"].dump(),
            R"({"ZGODNY":3,"DO_SPRAWDZENIA":1,"NIEZGODNY":2,"BRAK_W_WYKAZIE":1,"BLEDNY_NRB":1})");
}

// Turning the check on must change nothing here: without a NIP there is nothing to ask about, so
// each nip_check stays empty and each status comes from the name.
TEST_F(JobsDemo, ElixirExampleIsReadAsCp1250) {
  const auto j = nlohmann::ordered_json::parse(
      czekaj(start({{"data_b64", base64(przyklad("przelewy-elixir-cp1250.txt"))}, {"nip_check", true}}))
          .koncowy);
  // The same with the NIP check on: ordinary orders ("51") carry no NIP.
  EXPECT_EQ(skrot(j["wynik"]), (std::vector<std::string>{
                                   "3 NIEZGODNY 12 DEMO-223344  nazwa",
                                   "5 BLEDNY_NRB 0   nazwa",
                                   "2 DO_SPRAWDZENIA 58 DEMO-223344  nazwa",
                                   "4 BRAK_W_WYKAZIE 0 DEMO-667788  nazwa",
                                   "1 ZGODNY 100 DEMO-567890  nazwa",
                                   "6 ZGODNY 100 DEMO-543210  nazwa",
                               }));
  EXPECT_EQ(j["wynik"]["meta"]["format"], "elixir");
  EXPECT_EQ(j["wynik"]["meta"]["kodowanie"], "cp1250");
  // Indexes follow the result's order, not the file's: [1] is lp 5 and [2] is lp 2. The Ą also
  // proves the decoding, since its single cp1250 byte is not valid UTF-8 in this place.
  EXPECT_EQ(j["wynik"]["przelewy"][1]["nazwa"], "PIEKARNIA POD LIPĄ");  // two name segments
  // Elixir amounts come out with a dot and no group space, while the CSV example's read like "1
  // 250,00".
  EXPECT_EQ(j["wynik"]["przelewy"][2]["kwota"], "18450.00");
}

// Runs the same example without and then with the check, so that the difference shows what the
// NIPs from the titles do: lp 1 is confirmed, while lp 2 and 3 become NIEZGODNY. Lp 4 has a
// foreign identifier, which is kept as "mpp_idc" but not checked.
TEST_F(JobsDemo, SplitPaymentExampleChecksTheNipsOfItsTitles) {
  const auto bez = nlohmann::ordered_json::parse(
      czekaj(start({{"data_b64", base64(przyklad("przelewy-podzielona-platnosc-cp1250.txt"))}})).koncowy);
  // The "without NIP check" column of examples/README.md.
  EXPECT_EQ(skrot(bez["wynik"]), (std::vector<std::string>{
                                     "3 BRAK_W_WYKAZIE 0 DEMO-667788  nazwa",
                                     "5 BRAK_W_WYKAZIE 0 DEMO-345678  nazwa",
                                     "6 BRAK_W_WYKAZIE 0 DEMO-345678  nazwa",
                                     "7 BRAK_W_WYKAZIE 0 DEMO-112233  nazwa",
                                     "1 ZGODNY 100 DEMO-567890  nazwa",
                                     "2 ZGODNY 100 DEMO-543210  nazwa",
                                     "4 ZGODNY 100 DEMO-223344  nazwa",
                                 }));
  // The run's date is 2026-12-21, yet one record below expects "data_zlecenia" 2026-12-22, so the
  // order date must not be filled in from this parameter.
  const Przebieg p = czekaj(start({{"data_b64", base64(przyklad("przelewy-podzielona-platnosc-cp1250.txt"))},
                                   {"filename", "mpp.txt"},
                                   {"data", "2026-12-21"},
                                   {"nip_check", true}}));
  const auto j = nlohmann::ordered_json::parse(p.koncowy);
  // The "with NIP check" column: the three titles with a valid IDC are checked.
  EXPECT_EQ(skrot(j["wynik"]), (std::vector<std::string>{
                                   "2 NIEZGODNY 100 DEMO-543210 NIE nip_check",
                                   "3 NIEZGODNY 0 DEMO-667788 NIE nip_check",
                                   "5 BRAK_W_WYKAZIE 0 DEMO-345678  nazwa",
                                   "6 BRAK_W_WYKAZIE 0 DEMO-345678  nazwa",
                                   "7 BRAK_W_WYKAZIE 0 DEMO-112233  nazwa",
                                   "1 ZGODNY 100 DEMO-567890 TAK nip_check",
                                   "4 ZGODNY 100 DEMO-223344  nazwa",
                               }));
  // Byte for byte: the IDC cut by a segment boundary, the foreign IDC (a confirmed account: no
  // ZAW-NR data), an ordinary order above and one below the threshold.
  for (
      const std::string rekord : {
          R"({"lp": 3, "nazwa": "HURTOWNIA POD LIPĄ", "nrb": "74116022020000000155667788", "kwota": "36900.00", )"
          R"("nip": "7777777777", "wykaz_nazwa": "", "wykaz_nip": "", "status_vat": "", "wynik": 0, )"
          R"("request_id": "DEMO-667788", "nip_check": "NIE", "zrodlo_statusu": "nip_check", "status": "NIEZGODNY", )"
          R"("mpp": true, "adres": "UL. LIPOWA 5, 00-950 WARSZAWA", "data_zlecenia": "2026-12-21"})",
          R"("nip": "", "wykaz_nazwa": "ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.", "wykaz_nip": "9999999999", )"
          R"("status_vat": "Czynny", "wynik": 100, "request_id": "DEMO-223344", "nip_check": "", )"
          R"("zrodlo_statusu": "nazwa", "status": "ZGODNY", "mpp_idc": "DE123456789"})",
          // Below the threshold: no order date nor address, as in any other document.
          R"("kwota": "640.00", "nip": "", "wykaz_nazwa": "", "wykaz_nip": "", "status_vat": "", "wynik": 0, )"
          R"("request_id": "DEMO-112233", "nip_check": "", "zrodlo_statusu": "nazwa", "status": "BRAK_W_WYKAZIE"})",
          R"("nip_check": "", "zrodlo_statusu": "nazwa", "status": "BRAK_W_WYKAZIE", )"
          R"("adres": "UL. POLNA 8, 62-800 KALISZ", "data_zlecenia": "2026-12-22"})",
      }) {
    // The fragments may begin in the middle of a record, but each ends with its closing brace.
    // That brace proves the absence of further keys, such as "adres" after the status of the order
    // below the threshold.
    EXPECT_NE(p.koncowy.find(rekord), std::string::npos) << rekord << "\n" << p.koncowy;
  }
  EXPECT_EQ(j["wynik"]["meta"]["format"], "elixir");
  EXPECT_EQ(j["wynik"]["meta"]["kodowanie"], "cp1250");
}

// Also covers input without a header row and values of unusual types: a missing or empty date
// means today, and "nip_check" and "prog" may come as text.
TEST_F(JobsDemo, OnlyTheFileGivenRunsWithDefaults) {
  const std::string id = start({{"data_b64", base64("ABC;38101010100000001234567890\n")}});
  const auto j = nlohmann::ordered_json::parse(czekaj(id).koncowy);
  EXPECT_EQ(j["wynik"]["meta"]["plik"], "plik");
  EXPECT_EQ(j["wynik"]["meta"]["data"], dzisiaj_lokalnie());
  EXPECT_EQ(j["wynik"]["przelewy"][0]["status"], "ZGODNY");

  // Breaks the base64 into lines of 76 characters. The step is 78 because each insertion adds two
  // characters: the first goes in at 76, the next at 154, which is 76 characters after the first
  // break. The condition reads the growing size again each time.
  const std::string w_liniach = [] {
    std::string t = base64(przyklad("przelewy-z-naglowkiem.csv"));
    for (std::size_t i = 76; i < t.size(); i += 78) t.insert(i, "\r\n");
    return t;
  }();
  const auto k = nlohmann::ordered_json::parse(
      czekaj(start({{"data_b64", w_liniach}, {"data", ""}, {"nip_check", "false"}})).koncowy);
  EXPECT_EQ(k["wynik"]["meta"]["data"], dzisiaj_lokalnie());
  // The full count of 8 shows that the line breaks were skipped without losing any data.
  EXPECT_EQ(k["wynik"]["meta"]["liczba"], 8);
  EXPECT_EQ(k["wynik"]["przelewy"][0]["nip_check"], "NIE");  // "false" turns the check on

  // The Elixir example's 58 % transfer passes a threshold given as the text "0.45".
  const auto e = nlohmann::ordered_json::parse(
      czekaj(start({{"data_b64", base64(przyklad("przelewy-elixir-cp1250.txt"))}, {"prog", "0.45"}}))
          .koncowy);
  // `prog` is a fraction while scores are percentages: 58 passes 0.45, so lp 2 joins lp 1 and 6 as
  // ZGODNY.
  EXPECT_EQ(e["wynik"]["podsumowanie"]["ZGODNY"], 3);
  // A status that no transfer has is left out of the summary, not written as 0, so the test asks
  // whether the key exists.
  EXPECT_FALSE(e["wynik"]["podsumowanie"].contains("DO_SPRAWDZENIA"));
}

// These requests are accepted and get a job id; the failure shows only in the job's final record.
// A missing "data_b64" belongs here, while one of a wrong type or with broken base64 is refused at
// once with 400.
TEST_F(JobsDemo, FailuresEndTheJobInBlad) {
  const std::string bez_pliku = czekaj(start(nlohmann::ordered_json::object())).koncowy;
  EXPECT_EQ(bez_pliku, R"({"stan": "blad", "blad": "Nie znaleziono przelewów w pliku - sprawdź format."})");
  const std::string zly_prog = czekaj(start({{"data_b64", ""}, {"prog", "abc"}})).koncowy;
  EXPECT_EQ(zly_prog.rfind(R"({"stan": "blad", "blad": ")", 0), 0u) << zly_prog;
  // Only "stan" and "blad": a failed job carries neither a percentage nor a result. The wording
  // for a bad threshold is left open.
  EXPECT_EQ(nlohmann::ordered_json::parse(zly_prog).size(), 2u);
  // A picture renamed to .csv is refused with a text that says what it is.
  const std::string obraz =
      czekaj(start({{"data_b64", base64(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16))}})).koncowy;
  // The picture is built with an explicit length of 16, because its zero bytes would otherwise end
  // the string after the 8-byte PNG signature.
  EXPECT_EQ(
      obraz,
      R"({"stan": "blad", "blad": "To nie jest plik z przelewami, tylko obraz (PNG/JPEG/GIF) – wybierz plik )"
      R"(CSV rozdzielany średnikami albo plik Elixir-0 z przelewami."})");
}

// The example with a quote typed before a payee name: the job finishes, and the
// document's meta ends with the warning, as the page reads it.
TEST_F(JobsDemo, StrayQuoteEndsMetaWithItsWarning) {
  const std::string koncowy =
      czekaj(start({{"data_b64", base64(przeczytaj(std::filesystem::path(WIRA_FIXTURES) /
                                                   "readers/przelewy-otwarty-cudzyslow.csv"))},
                    {"filename", "przelewy.csv"}}))
          .koncowy;
  // A warning is added after "demo", so the pattern expects "ostrzezenia" as the last key of meta,
  // followed by the three closing braces.
  EXPECT_TRUE(std::regex_search(
      koncowy, std::regex(R"("demo": true, "ostrzezenia": \["Wiersze 3–6: pole w cudzysłowie obejmuje kilka )"
                          R"(wierszy – sprawdź, czy cudzysłów jest domknięty."\]\}\}\}$)")))
      << koncowy;
  // The field that runs over several lines is only warned about; the job still finishes and
  // returns 5 transfers.
  EXPECT_NE(koncowy.find(R"("liczba": 5, )"), std::string::npos) << koncowy;
}

// The bodies in the list are valid JSON that cannot yield a file: a value that is not an object, a
// "data_b64" that is not a string, or broken base64. "QUI" lacks its padding ("QUI=" would be
// "AB"). The last two start with the valid group "QUJD" ("ABC"), so a decoder that returned the
// part it could read would fail here.
TEST_F(JobsDemo, UndecodableFilesAnswer400AndNonJson400Too) {
  const std::string BLAD = R"({"blad": "nie udalo sie odczytac pliku"})";
  for (const std::string body :
       {"[]", "\"x\"", "null", R"({"data_b64": 1})", R"({"data_b64": null})", R"({"data_b64": "QUI"})",
        R"({"data_b64": "QUJDR"})", R"({"data_b64": "QUJDżó"})"}) {
    const OdpowiedzHttp o = zapytaj(zadanie_post("/api/verify", body));
    EXPECT_EQ(o.status, 400) << body;
    EXPECT_EQ(o.cialo, BLAD) << body;
  }
  // Text that is not JSON at all gets another answer, with the reason in "powod".
  const OdpowiedzHttp o = zapytaj(zadanie_post("/api/verify", "{"));
  EXPECT_EQ(o.status, 400);
  EXPECT_EQ(o.cialo, R"({"blad": "nieprawidlowe zadanie", "powod": "treść nie jest poprawnym JSON"})");
}

// Everything after the last "id=" counts as the id, so a parameter behind it spoils the match,
// while one in front does no harm. A shortened id finds nothing either. The path is matched by its
// beginning, which is why /api/jobs answers as well.
TEST_F(JobsDemo, StatusRouteTakesTheIdAfterTheLastIdEqualsAndMatchesByPrefix) {
  const std::string id = start({{"data_b64", base64("x;1\n")}});
  // Waits for the end first, because a running job's record changes between requests and could not
  // be compared below.
  const std::string rekord = czekaj(id).koncowy;
  const std::string BRAK = R"({"stan": "brak"})";
  for (const std::string& cel :
       std::vector<std::string>{"/api/job?id=" + id + "&t=1", "/api/job", "/api/job?id=" + id.substr(1)}) {
    const OdpowiedzHttp o = zapytaj(zadanie_get(cel));
    EXPECT_EQ(o.status, 200) << cel;
    EXPECT_EQ(o.cialo, BRAK) << cel;
  }
  EXPECT_EQ(zapytaj(zadanie_get("/api/jobs?id=" + id)).cialo, rekord);
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?t=1&id=" + id)).cialo, rekord);
}

TEST_F(JobsDemo, ConcurrentJobsEachShowTheirOwnProgressAndResult) {
  const std::string a =
      start({{"data_b64", base64(przyklad("przelewy-z-naglowkiem.csv"))}, {"filename", "a.csv"}});
  const std::string b =
      start({{"data_b64", base64(przyklad("przelewy-elixir-cp1250.txt"))}, {"filename", "b.txt"}});
  // Pings while the jobs are being polled, to show that running jobs do not keep the server from
  // answering others.
  std::thread ping([this] {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(zapytaj(zadanie_get("/api/ping")).status, 200);
  });
  Przebieg pa, pb;
  // Polls the first job on its own thread so that both are watched at the same time. Only this
  // thread writes `pa`, and the checks read it after the join.
  std::thread ta([&] { pa = czekaj(a); });
  pb = czekaj(b);
  ta.join();
  ping.join();
  EXPECT_EQ(nlohmann::ordered_json::parse(pa.koncowy)["wynik"]["meta"]["plik"], "a.csv");
  EXPECT_EQ(nlohmann::ordered_json::parse(pb.koncowy)["wynik"]["meta"]["plik"], "b.txt");
  EXPECT_EQ(nlohmann::ordered_json::parse(pa.koncowy)["wynik"]["meta"]["liczba"], 8);
  EXPECT_EQ(nlohmann::ordered_json::parse(pb.koncowy)["wynik"]["meta"]["liczba"], 6);
  EXPECT_FALSE(pa.kroki.empty());
  EXPECT_FALSE(pb.kroki.empty());
}

// Many jobs ending together, so that finished jobs leave the five kept in
// memory while their saves still queue: clients that poll each job, before
// and after it ends, always find it, and every listing holds each finished
// job, none twice.
TEST_F(JobsDemo, ManyJobsAtOnceAreAlwaysFoundAndListedOnce) {
  // 240 jobs over 8 clients give each client 30 of them.
  constexpr int LICZBA = 240, KLIENTOW = 8;
  std::string wiersze = "Odbiorca;Rachunek;Kwota;Tytuł\r\n";
  for (int i = 0; i < 1000; ++i)
    wiersze += "ABC Sp. z o.o.;38101010100000001234567890;1,00;FV " + std::to_string(i) + "\r\n";
  const std::string plik = base64(wiersze);
  // Guards `bledy` and `gotowe`, which the clients and the listing thread share. After the joins
  // at the end they are read without it.
  std::mutex mutex;
  std::vector<std::string> bledy;
  std::set<std::string> gotowe;  // ids seen finished
  // Collects failures as text and returns nothing, so a thread can report and stop with `return
  // blad(...)`. It takes the mutex itself and must not be called while the caller holds it, since
  // std::mutex cannot be locked twice by one thread.
  const auto blad = [&](const std::string& tekst) {
    std::lock_guard blokada(mutex);
    bledy.push_back(tekst);
  };
  std::vector<std::string> id;
  // All jobs are posted before the first client starts; from then on `id` is only read, so the
  // threads need no lock for it.
  for (int i = 0; i < LICZBA; ++i) id.push_back(start({{"data_b64", plik}}));
  // Each client fetches its share of the jobs again and again, until all have
  // ended and been fetched once more.
  std::vector<std::thread> klienci;
  for (int w = 0; w < KLIENTOW; ++w)
    klienci.emplace_back([&, w] {
      std::map<std::string, std::string> moje;  // id → its finished record, as first fetched
      // Deals the jobs out in turn: client 3 gets 3, 11, 19 and so on up to 235. Each entry starts
      // as an empty string, which means "not seen finished yet".
      for (int i = w; i < LICZBA; i += KLIENTOW) moje[id[i]];
      const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      // Each pass assumes it is the last until a job is still running or has only just ended. The
      // loop therefore stops only after a pass in which each job was compared with its first
      // finished record, or once the time is up.
      for (bool wszystkie = false; !wszystkie && std::chrono::steady_clock::now() < koniec;) {
        wszystkie = true;
        for (auto& [i, rekord] : moje) {
          const OdpowiedzHttp o = zapytaj(zadanie_get("/api/job?id=" + i));
          // Any other status means the job could not be found; the text tells whether that
          // happened before or after its end was seen. The client then stops, while the others go
          // on.
          if (o.status != 200) return blad(i + (rekord.empty() ? " (running): " : " (finished): ") + o.cialo);
          if (o.cialo.rfind(R"({"stan": "praca")", 0) == 0) {
            wszystkie = false;
          } else if (rekord.empty()) {
            rekord = o.cialo;
            wszystkie = false;  // fetched once more after it has ended
            std::lock_guard blokada(mutex);
            // Added only after the finished record has been received, so a listing requested later
            // has to contain this job.
            gotowe.insert(i);
          } else if (o.cialo != rekord) {
            return blad(i + " changed its record");
          }
        }
      }
      // Can be true only when the time ran out, because the loop otherwise ends with each record
      // filled in.
      if (std::any_of(moje.begin(), moje.end(), [](const auto& m) { return m.second.empty(); }))
        blad("jobs still running after 120 s");
    });
  // Meanwhile every listing holds each job seen finished before it, once.
  std::atomic<bool> koniec_klientow = false;
  std::thread listujacy([&] {
    while (!koniec_klientow) {
      std::set<std::string> wczesniej;
      {
        std::lock_guard blokada(mutex);
        // Copied before the listing is requested: a job that ends during the request may be in the
        // answer but is not demanded. The lock is released before the request, or the clients
        // would wait for as long as the listing takes.
        wczesniej = gotowe;
      }
      // A listing waits behind the saves: it is given more time than other requests.
      const auto o = rozbierz(wyslij(port_, zadanie_get("/api/historia"), std::chrono::seconds(120)).bajty);
      // Parsed without exceptions: a missing or broken answer becomes a value that is not an
      // object and is reported below. An exception leaving the thread would end the whole test
      // program.
      const auto odpowiedz = nlohmann::ordered_json::parse(o ? o->cialo : "", nullptr, false);
      if (!odpowiedz.is_object()) return blad("a listing that is not a JSON object");
      // A multiset, because a set would merge two entries with the same id and hide the duplicate.
      std::multiset<std::string> listowane;
      for (const auto& p : odpowiedz.value("przebiegi", nlohmann::ordered_json::array()))
        listowane.insert(p.value("id", ""));
      for (const std::string& i : listowane)
        if (listowane.count(i) != 1) return blad(i + " listed twice");
      for (const std::string& i : wczesniej)
        if (listowane.count(i) != 1) return blad(i + " finished but not listed");
    }
  });
  // The order matters: the clients finish first, then the flag is set, then the listing thread is
  // joined. Setting the flag earlier would stop the listings while jobs still run; joining the
  // listing thread before setting it would wait without end unless a listing had failed.
  for (std::thread& k : klienci) k.join();
  koniec_klientow = true;
  listujacy.join();
  // Compared with an empty vector rather than by size, so that a failure prints the collected
  // texts.
  EXPECT_EQ(bledy, std::vector<std::string>{});
  // Guards against an empty success: each of the 240 jobs must really have been seen finished.
  EXPECT_EQ(gotowe.size(), static_cast<std::size_t>(LICZBA));
}

}  // namespace
}  // namespace wira::test

// The owner search and the NIP check: batches, progress, pauses, caches,
// counters and answer shapes, with a scripted request function, and the main
// paths once more over HTTPS against the fake register.
#include "register/wlasciciele.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "register/bledy_api.h"
#include "register/licznik.h"
#include "register/operacje.h"
#include "support/fake_register.h"
#include "support/tekst_bledu.h"

namespace wira {
namespace {

using nlohmann::json;
using test::tekst_bledu;
using testing::ElementsAre;
using testing::Pair;

// `ile` distinct 26-digit accounts, numbered from `od`.
std::vector<std::string> konta(int ile, int od = 0) {
  // The number is padded with zeros to 26 digits, so 7 becomes twenty-five zeros and a 7. Ranges
  // that don't overlap in `od` give accounts that don't overlap either, which tests rely on to
  // avoid cache hits.
  std::vector<std::string> wynik;
  for (int i = od; i < od + ile; ++i) {
    // 26 digits and the closing zero need 27 bytes, so 32 leaves room.
    char bufor[32];
    std::snprintf(bufor, sizeof bufor, "%026d", i);
    wynik.push_back(bufor);
  }
  return wynik;
}

// Reads the batch back out of a search URL: the text between the path marker and the question
// mark, split at commas. It serves the scripted link with whole URLs and the fake register with
// request targets, and it expects the marker to be present.
std::vector<std::string> konta_z_url(const std::string& url) {
  const std::string znacznik = "/search/bank-accounts/";
  const auto od = url.find(znacznik) + znacznik.size();
  // The second argument of substr is a length, hence the subtraction of `od`.
  const std::string lista = url.substr(od, url.find('?') - od);
  std::vector<std::string> wynik;
  // The last piece has no comma after it: find gives npos, min cuts that to the list's length, and
  // p then steps one past the end and stops the loop. For "a,b" the pieces start at 0 and 2, and p
  // ends at 4.
  for (std::size_t p = 0; p <= lista.size();) {
    const auto k = std::min(lista.find(',', p), lista.size());
    wynik.push_back(lista.substr(p, k - p));
    p = k + 1;
  }
  return wynik;
}

// A search answer with one entry and one subject per account, as the register sends it.
json echo(const std::vector<std::string>& nrby, const std::string& request_id) {
  // The name carries the account number, so a test can tell which account a record came from. The
  // requestId stands once beside the entries, so all records of one batch share it.
  json wpisy = json::array();
  for (const auto& n : nrby)
    wpisy.push_back({{"identifier", n},
                     {"subjects",
                      {{{"name", "FIRMA " + n},
                        {"nip", "5250001121"},
                        {"statusVat", "Czynny"},
                        {"regon", "012345678"},
                        {"hasVirtualAccounts", false}}}}});
  return {{"result",
           {{"entries", wpisy}, {"requestDateTime", "20-12-2026 10:15:42"}, {"requestId", request_id}}}};
}

// Records every request, progress call and pause in one event log.
class Skrypt {
 public:
  // Replies in order; once they run out, an echo of the batch.
  std::vector<Wynik<json>> odpowiedzi;
  // The length of this list also picks the next reply from odpowiedzi, so clearing it would
  // restart the script.
  std::vector<std::string> urls;
  // Keeps the order between different kinds of calls: "R30" is a request for 30 accounts, "P56" a
  // progress call at 56 percent, "S" a pause.
  std::vector<std::string> zdarzenia;
  std::vector<std::pair<std::string, int>> postepy;
  std::vector<double> pauzy;

  // The callbacks hold a pointer to this object, so it must outlive every link made from it. Links
  // made by repeated calls share one script: the second link goes on where the first one stopped.
  LaczeRejestru lacze() {
    LaczeRejestru l;
    l.api_url = "https://rejestr.test/api";
    l.pobierz = [this](const std::string& url) {
      // The URL is stored before a reply is chosen, so the list's size is the number of the
      // current request counted from 1. The first request therefore reads odpowiedzi[0], and its
      // echo would be named REQ-1.
      urls.push_back(url);
      zdarzenia.push_back(
          "R" + std::to_string(url.find("/search/") != std::string::npos ? konta_z_url(url).size() : 1));
      if (urls.size() <= odpowiedzi.size()) return odpowiedzi[urls.size() - 1];
      return Wynik<json>{echo(konta_z_url(url), "REQ-" + std::to_string(urls.size()))};
    };
    // The pause is written down and not slept, so tests can check its place and length without
    // waiting.
    l.czekaj = [this](double s) {
      pauzy.push_back(s);
      zdarzenia.push_back("S");
    };
    return l;
  }

  // The callback writes to postepy for text and percentage, and to zdarzenia for its place among
  // requests and pauses. It refers to this object, like the callbacks of lacze().
  Postep postep() {
    return [this](const std::string& krok, int procent) {
      postepy.emplace_back(krok, procent);
      zdarzenia.push_back("P" + std::to_string(procent));
    };
  }
};

// Each test owns the caches, counters and listener its operations work on.
class Wlasciciele : public testing::Test {
 protected:
  // The reference is good until od_nowa() replaces the object behind it, so ask again after a
  // reset.
  PamiecRejestru& pamiec() { return *pamiec_; }
  // Forgets every cached answer and count, for the next case of a table.
  void od_nowa() { pamiec_ = std::make_unique<PamiecRejestru>(); }

  WynikWyszukiwania szukaj(const std::vector<std::string>& nrby, const std::string& dzien,
                           const Postep& postep, const LaczeRejestru& lacze) {
    return pobierz_wlascicieli(pamiec(), lacze, nrby, dzien, postep);
  }
  WynikSprawdzenia sprawdz(const std::string& nip, const std::string& nrb, const std::string& dzien,
                           const LaczeRejestru& lacze) {
    return sprawdz_nip_konto(pamiec(), lacze, nip, nrb, dzien);
  }

  // A copy of the counters at this moment. Tests take one before the call they study and hand it
  // to roznica() afterwards.
  StanLicznika licznik() const { return pamiec_->licznik.kopia(); }
  // The four counts are differences, but limit_wyczerpany is the present state, not a change. The
  // braces fill StanLicznika by position, so the order here must follow the order of its fields.
  StanLicznika roznica(const StanLicznika& przed) const {
    const StanLicznika po = licznik();
    return {po.zapytania - przed.zapytania, po.checki - przed.checki, po.konta - przed.konta,
            po.z_cache - przed.z_cache, po.limit_wyczerpany};
  }

 private:
  // Held by pointer so that od_nowa() can swap caches and counters together; a half reset would
  // let cached answers hide the requests a test wants to count.
  std::unique_ptr<PamiecRejestru> pamiec_ = std::make_unique<PamiecRejestru>();
};

// These add nothing to the fixture. The class name becomes the suite name in GoogleTest, which
// lets the check tests and the threaded test be selected on their own.
class SprawdzNipKonto : public Wlasciciele {};
class WlascicieleConcurrent : public Wlasciciele {};

// The text must be valid JSON, since parse throws otherwise, and that would happen in the test
// itself before any search. The malformed cases are therefore well-formed JSON of the wrong shape.
Wynik<json> body(const std::string& tekst) { return json::parse(tekst); }
Wynik<json> porazka(const std::string& tekst, RodzajBledu rodzaj = RodzajBledu::zwykly) {
  return blad(tekst, rodzaj);
}

// 65 accounts split into 30, 30 and 5. The percentages fit 40 + 50 * i / n with the fraction
// dropped: for n = 3 that is 56, 73 and 90.
TEST_F(Wlasciciele, SixtyFiveAccountsGoAsThirtyThirtyFive) {
  Skrypt s;
  const auto nrby = konta(65);
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-01", s.postep(), s.lacze());
  const StanLicznika d = roznica(przed);
  EXPECT_TRUE(w.stan.ok());
  // The pause stands between batches, ahead of the next progress call; there is none before the
  // first request or after the last.
  EXPECT_THAT(s.zdarzenia, ElementsAre("P56", "R30", "S", "P73", "R30", "S", "P90", "R5"));
  EXPECT_THAT(s.postepy, ElementsAre(Pair("Pytam Białą Listę (paczka 1 z 3)", 56),
                                     Pair("Pytam Białą Listę (paczka 2 z 3)", 73),
                                     Pair("Pytam Białą Listę (paczka 3 z 3)", 90)));
  EXPECT_THAT(s.pauzy, ElementsAre(PAUZA_S, PAUZA_S));
  ASSERT_EQ(s.urls.size(), 3u);
  EXPECT_EQ(konta_z_url(s.urls[0]), std::vector<std::string>(nrby.begin(), nrby.begin() + 30));
  EXPECT_EQ(konta_z_url(s.urls[2]), std::vector<std::string>(nrby.begin() + 60, nrby.end()));
  // The API address has 24 characters and the search path 22, so character 47 is the first digit
  // of the first account. This proves that nothing stands between path and list.
  EXPECT_EQ(s.urls[0].substr(0, 47), "https://rejestr.test/api/search/bank-accounts/0");
  EXPECT_NE(s.urls[0].find("," + nrby[1] + ","), std::string::npos);
  EXPECT_EQ(s.urls[0].substr(s.urls[0].size() - 16), "?date=2026-01-01");
  EXPECT_EQ(w.rekordy.size(), 65u);
  // Account 64 sits in the third batch, so it must carry that batch's identifier and not the first
  // one's.
  EXPECT_EQ(w.rekordy.at(nrby[64]).request_id, "REQ-3");
  EXPECT_EQ(w.rekordy.at(nrby[0]).podmioty.at(0).nazwa, "FIRMA " + nrby[0]);
  EXPECT_EQ(d.zapytania, 3);
  EXPECT_EQ(d.konta, 65);
  EXPECT_EQ(d.z_cache, 0);
  EXPECT_EQ(d.checki, 0);
}

// Both sides of the batch limit: 30 accounts fit into one request without a pause, while the 31st
// costs a pause and a second request of its own.
TEST_F(Wlasciciele, ThirtyAndThirtyOneAccounts) {
  Skrypt s30;
  szukaj(konta(30), "2026-01-01", s30.postep(), s30.lacze());
  EXPECT_THAT(s30.zdarzenia, ElementsAre("P90", "R30"));

  Skrypt s31;
  const StanLicznika przed = licznik();
  // Numbering from 100 keeps these accounts apart from the 30 already cached for the same date;
  // with an overlap, fewer requests would go out.
  const WynikWyszukiwania w = szukaj(konta(31, 100), "2026-01-01", s31.postep(), s31.lacze());
  EXPECT_THAT(s31.zdarzenia, ElementsAre("P65", "R30", "S", "P90", "R1"));
  EXPECT_EQ(w.rekordy.size(), 31u);
  EXPECT_EQ(roznica(przed).zapytania, 2);
  EXPECT_EQ(roznica(przed).konta, 31);
}

// The first search fills the cache with 40 accounts in two batches. The second must be silent
// altogether: no request, no pause and no progress call either.
TEST_F(Wlasciciele, CachedAccountsSendNothing) {
  const auto nrby = konta(40);
  Skrypt pierwszy;
  szukaj(nrby, "2026-01-04", {}, pierwszy.lacze());
  ASSERT_EQ(pierwszy.urls.size(), 2u);

  Skrypt drugi;
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-04", drugi.postep(), drugi.lacze());
  EXPECT_TRUE(drugi.zdarzenia.empty());
  EXPECT_TRUE(w.stan.ok());
  EXPECT_EQ(w.rekordy.size(), 40u);
  EXPECT_EQ(w.rekordy.at(nrby[35]).request_id, "REQ-2");  // the first fetch's identifier
  const StanLicznika d = roznica(przed);
  EXPECT_EQ(d.z_cache, 40);
  EXPECT_EQ(d.zapytania, 0);
  EXPECT_EQ(d.konta, 0);

  // The date is part of the cache key as text. "2026-1-4" names the same day as "2026-01-04" but
  // is a different key, so the account is asked for again.
  Skrypt inny_dzien;
  szukaj({nrby[0]}, "2026-1-4", {}, inny_dzien.lacze());
  EXPECT_EQ(inny_dzien.urls.size(), 1u);
}

// Repeated accounts are not merged. The first search sends the repeated account twice in one batch
// and counts three; the second finds one cached account twice and counts two hits.
TEST_F(Wlasciciele, EachOccurrenceIsLookedUpAndFetchedOnItsOwn) {
  const auto nrby = konta(2);
  Skrypt s;
  const StanLicznika przed = licznik();
  szukaj({nrby[0], nrby[0], nrby[1]}, "2026-01-05", {}, s.lacze());
  ASSERT_EQ(s.urls.size(), 1u);
  EXPECT_THAT(konta_z_url(s.urls[0]), ElementsAre(nrby[0], nrby[0], nrby[1]));
  EXPECT_EQ(roznica(przed).konta, 3);
  szukaj({nrby[1], nrby[1]}, "2026-01-05", {}, s.lacze());
  EXPECT_EQ(roznica(przed).z_cache, 2);
}

// With nothing to ask, the search succeeds without a progress call, and no counter moves.
TEST_F(Wlasciciele, EmptyListDoesNothing) {
  Skrypt s;
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj({}, "2026-01-01", s.postep(), s.lacze());
  EXPECT_TRUE(w.rekordy.empty());
  EXPECT_TRUE(w.stan.ok());
  EXPECT_TRUE(s.zdarzenia.empty());
  const StanLicznika d = roznica(przed);
  EXPECT_EQ(d.zapytania + d.konta + d.z_cache + d.checki, 0);
}

// Of 68 accounts three are cached, which leaves 65 to fetch in three batches. The second fails, so
// the third is not sent, and the result keeps what was already known: 30 fetched records and 3
// cached ones.
TEST_F(Wlasciciele, FailureInTheSecondOfThreeBatches) {
  const auto nrby = konta(68);
  Skrypt wczesniej;  // three accounts already cached
  szukaj({nrby[65], nrby[66], nrby[67]}, "2026-01-06", {}, wczesniej.lacze());

  Skrypt s;
  s.odpowiedzi = {Wynik<json>{echo(std::vector<std::string>(nrby.begin(), nrby.begin() + 30), "PIERWSZY")},
                  porazka("HTTP 502")};
  // Taken after the preparing search, so its request and three accounts stay out of the
  // difference.
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-06", s.postep(), s.lacze());
  EXPECT_EQ(tekst_bledu(w.stan), "HTTP 502");
  EXPECT_THAT(s.zdarzenia, ElementsAre("P56", "R30", "S", "P73", "R30"));
  EXPECT_EQ(w.rekordy.size(), 33u);
  EXPECT_EQ(w.rekordy.count(nrby[30]), 0u);
  EXPECT_EQ(w.rekordy.at(nrby[29]).request_id, "PIERWSZY");
  EXPECT_EQ(w.rekordy.count(nrby[66]), 1u);
  const StanLicznika d = roznica(przed);
  // The failed request is not counted, nor are its 30 accounts, although it was sent.
  EXPECT_EQ(d.zapytania, 1);
  EXPECT_EQ(d.konta, 30);
  EXPECT_EQ(d.z_cache, 3);
  EXPECT_FALSE(pamiec().cache.znajdz({nrby[30], "2026-01-06"}));  // the failed batch is not cached
}

// An answer that lists subjects without entries doesn't say which account they belong to, so all
// of them go to the first account of the batch. The other two get no record, yet all three count
// as asked.
TEST_F(Wlasciciele, SubjectsWithoutEntriesGoToTheFirstAccount) {
  const auto nrby = konta(3);
  Skrypt s;
  s.odpowiedzi = {body(R"({"result": {"requestId": "R7", "subjects": [
      {"name": " JAN KOWALSKI ", "nip": " 1111111111 ", "statusVat": "Czynny"},
      {"name": "ANNA NOWAK", "nip": null}]}})")};
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-07", {}, s.lacze());
  ASSERT_EQ(w.rekordy.size(), 1u);
  const RekordWykazu& r = w.rekordy.at(nrby[0]);
  EXPECT_EQ(r.request_id, "R7");
  ASSERT_EQ(r.podmioty.size(), 2u);
  EXPECT_EQ(r.podmioty[0].nazwa, "JAN KOWALSKI");
  // The name is trimmed, but the NIP keeps its blanks exactly as received. A null NIP and a
  // missing VAT status both become empty text.
  EXPECT_EQ(r.podmioty[0].nip, " 1111111111 ");
  EXPECT_EQ(r.podmioty[0].status_vat, "Czynny");
  EXPECT_EQ(r.podmioty[1].nip, "");
  EXPECT_EQ(r.podmioty[1].status_vat, "");
  EXPECT_EQ(roznica(przed).konta, 3);
}

// Each of these empty values reads as an answer that found nothing. It still leaves a record
// without subjects for the first account, and that record is cached, so asking again sends no
// request.
TEST_F(Wlasciciele, AnswersWithoutResultGiveTheFirstAccountAnEmptyRecord) {
  for (const std::string tekst : {"{}", "null", "false", "0", "\"\"", "[]", R"({"result": null})"}) {
    // The cases share accounts and date, so without a reset the second case would be answered from
    // the first one's cache and its reply would go unused.
    od_nowa();
    const auto nrby = konta(2);
    Skrypt s;
    s.odpowiedzi = {body(tekst)};
    const WynikWyszukiwania w = szukaj(nrby, "2026-01-08", {}, s.lacze());
    ASSERT_EQ(w.rekordy.size(), 1u) << tekst;
    EXPECT_TRUE(w.rekordy.at(nrby[0]).podmioty.empty()) << tekst;
    EXPECT_EQ(w.rekordy.at(nrby[0]).request_id, "") << tekst;
    Skrypt ponownie;
    szukaj({nrby[0]}, "2026-01-08", {}, ponownie.lacze());
    EXPECT_TRUE(ponownie.urls.empty()) << tekst;  // cached
  }
}

// Records are filed under the account the answer names, not the one that was asked. One question
// thus gives three records here: the asked account, a foreign one, and one under the empty key.
TEST_F(Wlasciciele, IdentifiersAreCleanedAndUnaskedEntriesStored) {
  const auto nrby = konta(1);
  // The same account with a blank after two digits and a hyphen after six. It must be cleaned back
  // to plain digits, or the lookup by the asked number would fail.
  const std::string z_odstepami = nrby[0].substr(0, 2) + " " + nrby[0].substr(2, 4) + "-" + nrby[0].substr(6);
  const std::string obce = "99999999999999999999999999";
  Skrypt s;
  s.odpowiedzi = {Wynik<json>{json{{"result",
                                    {{"requestId", "R9"},
                                     {"entries",
                                      {{{"identifier", z_odstepami}, {"subjects", json::array()}},
                                       {{"identifier", obce}, {"subjects", {{{"name", "OBCY"}}}}},
                                       {{"subjects", json::array()}}}}}}}}};
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-09", {}, s.lacze());
  EXPECT_EQ(w.rekordy.size(), 3u);
  EXPECT_EQ(w.rekordy.count(nrby[0]), 1u);
  EXPECT_EQ(w.rekordy.at(obce).podmioty.at(0).nazwa, "OBCY");
  EXPECT_EQ(w.rekordy.count(""), 1u);  // an entry without identifier
  ASSERT_TRUE(pamiec().cache.znajdz({obce, "2026-01-09"}));
  EXPECT_EQ(pamiec().cache.znajdz({obce, "2026-01-09"})->request_id, "R9");
}

// If an answer names one account twice, the second entry replaces the first, in the returned
// records and in the cache alike, so a repeated search gives the same subject.
TEST_F(Wlasciciele, LaterEntryForTheSameAccountWins) {
  const auto nrby = konta(1);
  Skrypt s;
  s.odpowiedzi = {Wynik<json>{json{{"result",
                                    {{"entries",
                                      {{{"identifier", nrby[0]}, {"subjects", {{{"name", "PIERWSZY"}}}}},
                                       {{"identifier", nrby[0]}, {"subjects", {{{"name", "DRUGI"}}}}}}}}}}}};
  const WynikWyszukiwania w = szukaj(nrby, "2026-01-10", {}, s.lacze());
  EXPECT_EQ(w.rekordy.at(nrby[0]).podmioty.at(0).nazwa, "DRUGI");
  EXPECT_EQ(pamiec().cache.znajdz({nrby[0], "2026-01-10"})->podmioty.at(0).nazwa, "DRUGI");
}

// A reply of the wrong shape is an exception, while a failed request is returned in w.stan. The
// request did get its reply, so one request and two accounts are counted before reading starts.
TEST_F(Wlasciciele, MalformedAnswersThrowAfterCounting) {
  // The values here are not empty, which sets them apart from the cases read as absent: 5 and true
  // are malformed where 0 and false are not. Wrong types are not converted, so a numeric name or
  // NIP is refused.
  const std::string zle[] = {
      R"("tekst")",
      "5",
      "true",
      R"({"result": "x"})",
      R"({"result": [1]})",
      R"({"result": {"entries": {"a": 1}}})",
      R"({"result": {"entries": "abc"}})",
      R"({"result": {"entries": [1]}})",
      R"({"result": {"entries": [null]}})",
      R"({"result": {"subjects": 5}})",
      R"({"result": {"subjects": ["x"]}})",
      R"({"result": {"entries": [{"identifier": 5}]}})",
      R"({"result": {"entries": [{"identifier": "1", "subjects": [{"name": 5}]}]}})",
      R"({"result": {"entries": [{"identifier": "1", "subjects": [{"name": ["A"]}]}]}})",
      R"({"result": {"entries": [{"identifier": "1", "subjects": [{"name": "A", "nip": 5}]}]}})",
      R"({"result": {"requestId": 7, "entries": []}})",
  };
  for (const auto& tekst : zle) {
    od_nowa();
    Skrypt s;
    s.odpowiedzi = {body(tekst)};
    const StanLicznika przed = licznik();
    try {
      szukaj(konta(2), "2026-01-11", {}, s.lacze());
      ADD_FAILURE() << "no exception for " << tekst;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr("nieprawidłowa odpowiedź Białej Listy")) << tekst;
    }
    EXPECT_EQ(roznica(przed).zapytania, 1) << tekst;
    EXPECT_EQ(roznica(przed).konta, 2) << tekst;
  }
}

// Entries are cached one by one as they are read. The first is stored before the 42 behind it
// causes the exception, and storing is not undone; the account without an entry stays unknown.
TEST_F(Wlasciciele, EntriesBeforeAMalformedOneStayCached) {
  const auto nrby = konta(2);
  Skrypt s;
  s.odpowiedzi = {Wynik<json>{json{
      {"result",
       {{"requestId", "R11"}, {"entries", {{{"identifier", nrby[0]}, {"subjects", json::array()}}, 42}}}}}}};
  EXPECT_THROW(szukaj(nrby, "2026-01-12", {}, s.lacze()), std::runtime_error);
  EXPECT_TRUE(pamiec().cache.znajdz({nrby[0], "2026-01-12"}));
  EXPECT_FALSE(pamiec().cache.znajdz({nrby[1], "2026-01-12"}));
}

// An empty value of another type, such as false for entries or an empty object for subjects,
// stands for an empty list and is no error.
TEST_F(Wlasciciele, EmptyValuedListsReadAsEmpty) {
  for (const std::string tekst : {R"({"result": {"entries": []}})", R"({"result": {"entries": false}})",
                                  R"({"result": {"entries": [{"identifier": "#", "subjects": ""}]}})",
                                  R"({"result": {"entries": [{"identifier": "#", "subjects": {}}]}})",
                                  R"({"result": {"entries": [{"identifier": "#", "subjects": null}]}})"}) {
    od_nowa();
    const auto nrby = konta(1);
    std::string z_kontem = tekst;
    // The # marks where the account goes; the first two texts have none and stay as they are.
    if (const auto p = z_kontem.find('#'); p != std::string::npos) z_kontem.replace(p, 1, nrby[0]);
    Skrypt s;
    s.odpowiedzi = {body(z_kontem)};
    const WynikWyszukiwania w = szukaj(nrby, "2026-01-13", {}, s.lacze());
    EXPECT_TRUE(w.stan.ok()) << tekst;
    // Holds for no records at all as well as for records without subjects.
    for (const auto& [nrb, rekord] : w.rekordy) EXPECT_TRUE(rekord.podmioty.empty()) << tekst;
  }
}

// The blank becomes %20 and the ampersand %26, which would otherwise start a new query parameter.
// The cache key keeps the raw text, so lookups must use the date as the caller wrote it.
TEST_F(Wlasciciele, DateIsEncodedInTheUrlButKeyedAsWritten) {
  const auto nrby = konta(1);
  Skrypt s;
  szukaj(nrby, "2026-01-02 &x", {}, s.lacze());
  ASSERT_EQ(s.urls.size(), 1u);
  EXPECT_EQ(s.urls[0].substr(s.urls[0].find('?')), "?date=2026-01-02%20%26x");
  EXPECT_TRUE(pamiec().cache.znajdz({nrby[0], "2026-01-02 &x"}));
}

// The answer is kept under NIP, account and date together. The first call sends and counts a
// check; the second counts a cache hit and sends nothing.
TEST_F(SprawdzNipKonto, AnswerIsCachedAndCounted) {
  Skrypt s;
  s.odpowiedzi = {body(R"({"result": {"accountAssigned": "TAK", "requestId": "C1"}})")};
  const std::string nrb = konta(1)[0];
  StanLicznika przed = licznik();
  const WynikSprawdzenia w = sprawdz("5250001121", nrb, "2026-02-01 &", s.lacze());
  ASSERT_EQ(tekst_bledu(w), "");
  EXPECT_EQ(*w, "TAK");
  ASSERT_EQ(s.urls.size(), 1u);
  EXPECT_EQ(s.urls[0],
            "https://rejestr.test/api/check/nip/5250001121/bank-account/" + nrb + "?date=2026-02-01%20%26");
  EXPECT_EQ(roznica(przed).checki, 1);

  przed = licznik();
  const WynikSprawdzenia znowu = sprawdz("5250001121", nrb, "2026-02-01 &", s.lacze());
  ASSERT_EQ(tekst_bledu(znowu), "");
  EXPECT_EQ(*znowu, "TAK");
  EXPECT_EQ(s.urls.size(), 1u);
  EXPECT_EQ(roznica(przed).z_cache, 1);
  EXPECT_EQ(roznica(przed).checki, 0);
  // The script is used up, so the echo replies. Its result has no accountAssigned, which still
  // counts as a successful, empty answer.
  EXPECT_TRUE(sprawdz("5250001121", nrb, "2026-02-02", s.lacze()).ok());
  EXPECT_EQ(s.urls.size(), 2u);  // another date is another question
}

// A failure leaves neither a count nor a cache entry, so the same question is sent again and can
// succeed.
TEST_F(SprawdzNipKonto, FailureIsNotCached) {
  Skrypt s;
  s.odpowiedzi = {porazka("HTTP 500"), body(R"({"result": {"accountAssigned": "TAK"}})")};
  const std::string nrb = konta(1)[0];
  const StanLicznika przed = licznik();
  const WynikSprawdzenia w = sprawdz("1", nrb, "2026-02-01", s.lacze());
  EXPECT_EQ(tekst_bledu(w), "HTTP 500");
  EXPECT_EQ(roznica(przed).checki, 0);
  EXPECT_FALSE(pamiec().cache_check.znajdz({"1", nrb, "2026-02-01"}));
  EXPECT_EQ(sprawdz("1", nrb, "2026-02-01", s.lacze()).wartosc(), "TAK");
  EXPECT_EQ(s.urls.size(), 2u);
}

// The same question is asked three times, which works because failures are not cached. The flag
// goes up on the second and survives the third, which succeeds and is the one check counted.
TEST_F(SprawdzNipKonto, QuotaFailureSetsTheCountersFlagForGood) {
  Skrypt s;
  s.odpowiedzi = {porazka("HTTP 500"), porazka(TEKST_LIMITU, RodzajBledu::limit_dzienny),
                  body(R"({"result": {"accountAssigned": "TAK"}})")};
  const std::string nrb = konta(1)[0];
  EXPECT_EQ(tekst_bledu(sprawdz("1", nrb, "2026-02-01", s.lacze())), "HTTP 500");
  EXPECT_FALSE(licznik().limit_wyczerpany);  // another failure says nothing about the quota
  const WynikSprawdzenia limit = sprawdz("1", nrb, "2026-02-01", s.lacze());
  EXPECT_EQ(tekst_bledu(limit), TEKST_LIMITU);
  EXPECT_EQ(limit.rodzaj(), RodzajBledu::limit_dzienny);  // the engine stops its checks on this kind
  EXPECT_TRUE(licznik().limit_wyczerpany);
  EXPECT_EQ(tekst_bledu(sprawdz("1", nrb, "2026-02-01", s.lacze())), "");
  EXPECT_TRUE(licznik().limit_wyczerpany);
  EXPECT_EQ(licznik().checki, 1);
}

// No answer from the register is itself an answer: it is returned as empty text, counted, and
// cached, so the second call sends nothing.
TEST_F(SprawdzNipKonto, MissingAnswerIsEmptyCountedAndCached) {
  for (const std::string tekst :
       {R"({"result": {"requestId": "C"}})", R"({"result": {"accountAssigned": null}})", "null", "{}"}) {
    od_nowa();
    Skrypt s;
    s.odpowiedzi = {body(tekst)};
    const std::string nrb = konta(1)[0];
    const StanLicznika przed = licznik();
    const WynikSprawdzenia w = sprawdz("2", nrb, "2026-02-01", s.lacze());
    ASSERT_EQ(tekst_bledu(w), "") << tekst;
    EXPECT_EQ(*w, "") << tekst;
    EXPECT_EQ(roznica(przed).checki, 1) << tekst;
    EXPECT_TRUE(sprawdz("2", nrb, "2026-02-01", s.lacze()).ok()) << tekst;
    EXPECT_EQ(s.urls.size(), 1u) << tekst;
  }
}

// The check counts like the search does: the reply arrived, so it is counted before its shape is
// refused. Nothing is cached, so a later call would ask again.
TEST_F(SprawdzNipKonto, MalformedAnswerThrowsAfterCounting) {
  for (const std::string tekst :
       {R"({"result": "TAK"})", R"({"result": {"accountAssigned": 1}})", "\"TAK\""}) {
    od_nowa();
    Skrypt s;
    s.odpowiedzi = {body(tekst)};
    const std::string nrb = konta(1)[0];
    const StanLicznika przed = licznik();
    EXPECT_THROW((void)sprawdz("3", nrb, "2026-02-01", s.lacze()), std::runtime_error) << tekst;
    EXPECT_EQ(roznica(przed).checki, 1) << tekst;
    EXPECT_FALSE(pamiec().cache_check.znajdz({"3", nrb, "2026-02-01"})) << tekst;
  }
}

// Four threads run five searches of 70 accounts each, 1400 lookups in all. How many are fetched
// and how many come from the cache depends on timing, so the test checks their sum, which a lost
// or doubled count would change.
TEST_F(WlascicieleConcurrent, ParallelSearchesCountEveryAccountOnce) {
  const auto nrby = konta(70);
  // Atomic because the request function runs on all four threads at once.
  std::atomic<int> zapytania{0};
  LaczeRejestru l;
  l.api_url = "https://rejestr.test/api";
  l.pobierz = [&](const std::string& url) {
    ++zapytania;
    return Wynik<json>{echo(konta_z_url(url), "RC")};
  };
  l.czekaj = [](double) {};
  const StanLicznika przed = licznik();
  std::vector<std::thread> watki;
  for (int i = 0; i < 4; ++i)
    watki.emplace_back([&] {
      for (int k = 0; k < 5; ++k) EXPECT_EQ(szukaj(nrby, "2026-03-01", {}, l).rekordy.size(), 70u);
    });
  // All threads must finish before the counters are compared, and before the locals they use by
  // reference go away.
  for (auto& w : watki) w.join();
  const StanLicznika d = roznica(przed);
  EXPECT_EQ(d.zapytania, zapytania.load());
  EXPECT_EQ(d.konta + d.z_cache, 4 * 5 * 70);
}

// The same operations over HTTPS against the fake register, with real pauses.
class WlascicieleHttps : public Wlasciciele {
 protected:
  test::FalszywyRejestr rejestr_;
  // Guards przyjscia_ while the register's handler adds to it.
  std::mutex mutex_;
  std::vector<std::chrono::steady_clock::time_point> przyjscia_;

  // Built from the fake register's own address and certificate authority file, so the real HTTPS
  // path is used, certificate check included.
  LaczeRejestru lacze() {
    Srodowisko s;
    s.api_url = rejestr_.api_url();
    s.plik_ca = test::FalszywyRejestr::plik_ca();
    return lacze_na_zywo(s);  // api_get and real sleeping
  }

  // Makes the register echo each batch and note when it arrived. The identifier uses the list's
  // size after the new entry, so the first reply is H1.
  void echo_z_czasem() {
    rejestr_.domyslnie([this](const test::ZapytanieRejestru& z) {
      std::lock_guard blokada(mutex_);
      przyjscia_.push_back(std::chrono::steady_clock::now());
      return test::OdpowiedzRejestru::json(
          echo(konta_z_url(z.cel), "H" + std::to_string(przyjscia_.size())).dump());
    });
  }
};

TEST_F(WlascicieleHttps, SixtyFiveAccountsWithTwoRealPauses) {
  echo_z_czasem();
  const auto nrby = konta(65);
  std::vector<int> procenty;
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(
      nrby, "2026-04-01", [&](const std::string&, int p) { procenty.push_back(p); }, lacze());
  EXPECT_TRUE(w.stan.ok()) << tekst_bledu(w.stan);
  EXPECT_EQ(w.rekordy.size(), 65u);
  EXPECT_THAT(procenty, ElementsAre(56, 73, 90));
  const auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(konta_z_url(z[0].cel).size(), 30u);
  EXPECT_EQ(konta_z_url(z[2].cel).size(), 5u);
  EXPECT_EQ(z[1].sciezka.rfind("/api/search/bank-accounts/", 0), 0u);
  EXPECT_EQ(z[1].query, "date=2026-04-01");
  ASSERT_EQ(przyjscia_.size(), 3u);
  // A lower bound alone, since the work around a request can make the gap longer than the pause.
  for (int i = 1; i < 3; ++i) EXPECT_GE(przyjscia_[i] - przyjscia_[i - 1], std::chrono::milliseconds(500));
  EXPECT_EQ(roznica(przed).zapytania, 3);
  EXPECT_EQ(roznica(przed).konta, 65);
}

// The register's code and message are joined into the error text. Two requests arrive but one is
// counted, and the third batch is not sent; the 30 records of the first batch are kept.
TEST_F(WlascicieleHttps, FailedSecondBatchStopsTheSearch) {
  const auto nrby = konta(65);
  rejestr_.dodaj(test::OdpowiedzRejestru::json(
      echo(std::vector<std::string>(nrby.begin(), nrby.begin() + 30), "A").dump()));
  rejestr_.dodaj(test::OdpowiedzRejestru::json(R"({"code": "WL-130", "message": "Za dużo kont."})", 400));
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj(nrby, "2026-04-02", {}, lacze());
  EXPECT_EQ(tekst_bledu(w.stan), "WL-130 Za dużo kont.");
  EXPECT_EQ(w.rekordy.size(), 30u);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 2u);
  EXPECT_EQ(roznica(przed).zapytania, 1);
  EXPECT_EQ(roznica(przed).konta, 30);
}

TEST_F(WlascicieleHttps, DateWithBlankAndAmpersandIsPercentEncoded) {
  echo_z_czasem();
  szukaj(konta(1), "2026-04-03 &a", {}, lacze());
  // A queued reply goes ahead of the default echo, so the check gets this answer.
  rejestr_.dodaj(test::OdpowiedzRejestru::json(R"({"result": {"accountAssigned": "NIE"}})"));
  EXPECT_EQ(sprawdz("5250001121", konta(1)[0], "2026-04-03 &a", lacze()).wartosc(), "NIE");
  const auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0].query, "date=2026-04-03%20%26a");
  EXPECT_EQ(z[1].sciezka, "/api/check/nip/5250001121/bank-account/" + konta(1)[0]);
  EXPECT_EQ(z[1].query, "date=2026-04-03%20%26a");
}

// The request fails before a connection is opened. The error comes back in w.stan and not as an
// exception, and no counter moves.
TEST_F(WlascicieleHttps, NonAsciiDigitsFailBeforeAnythingIsSent) {
  echo_z_czasem();
  // 26 Arabic-Indic digits: a valid number by digit value, but not sendable in a URL.
  std::string arabskie;
  const std::string ascii = konta(1)[0];
  // In UTF-8 these digits are the byte D9 followed by A0 to A9, so adding the digit's value to A0
  // gives the second byte: 0 becomes D9 A0, and 7 would become D9 A7.
  for (char c : ascii) arabskie += std::string("\xD9") + static_cast<char>('\xA0' + (c - '0'));
  const StanLicznika przed = licznik();
  const WynikWyszukiwania w = szukaj({arabskie}, "2026-04-04", {}, lacze());
  EXPECT_FALSE(w.stan.ok());
  EXPECT_TRUE(w.rekordy.empty());
  EXPECT_EQ(rejestr_.liczba_polaczen(), 0u);
  const StanLicznika d = roznica(przed);
  EXPECT_EQ(d.zapytania + d.konta + d.z_cache + d.checki, 0);
}

// The error's own text is replaced by the fixed quota text, and its kind becomes limit_dzienny. 40
// accounts would take two batches, but the search stops after one request, with no retry.
TEST_F(WlascicieleHttps, QuotaErrorEndsTheSearchAndSetsTheFlag) {
  rejestr_.dodaj(
      test::OdpowiedzRejestru::json(R"({"code": "WL-191", "message": "Limit żądań wyczerpany."})", 429));
  const WynikWyszukiwania w = szukaj(konta(40), "2026-04-05", {}, lacze());
  EXPECT_EQ(tekst_bledu(w.stan), "wyczerpany dzienny limit zapytan do wykazu MF");
  EXPECT_EQ(w.stan.rodzaj(), RodzajBledu::limit_dzienny);
  EXPECT_TRUE(licznik().limit_wyczerpany);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 1u);
}

}  // namespace
}  // namespace wira

// The register object: its operations work on its own caches, counters and
// gate, kept answers are found as if fetched, its listener hears answers but
// not cache hits, and the process has exactly one.
#include "register/rejestr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace wira {
namespace {

using nlohmann::json;
using testing::ElementsAre;
using Zegar = std::chrono::steady_clock;

// Runs Rejestr over a LaczeRejestru whose pobierz returns ready JSON, so the length of urls tells
// a sent request from an answer out of the cache. Calls go through operacje(): a search or check
// looks in the object's own cache, and on a miss passes the gate to pobierz; the answer is then
// kept, counted and reported to the listener. Keys include the day, so the same account on another
// day is a new question. In demo mode the link is not used at all.
const std::string KONTO = "99000000000000000000000001";
// Differs from KONTO in its last two digits, which is enough for the URL test in pobierz to pick
// the failing answer.
const std::string KONTO_BLEDU = "99000000000000000000000077";

// A scripted register: searches list the one account without subjects, checks
// answer "NIE", a search for KONTO_BLEDU fails. Records every URL asked.
struct Skrypt {
  // Guards urls and numer, which pobierz changes on whatever thread calls it.
  std::mutex mutex;
  std::vector<std::string> urls;
  // Counts successful searches over all objects that share this script, giving the request ids R1,
  // R2 and so on.
  int numer = 0;

  // The returned link captures this, so the Skrypt has to outlive every Rejestr built on it; the
  // tests declare it first.
  LaczeRejestru lacze() {
    LaczeRejestru l;
    l.api_url = "https://rejestr.test/api";
    l.pobierz = [this](const std::string& url) {
      std::lock_guard blokada(mutex);
      urls.push_back(url);
      if (url.find("/check/") != std::string::npos)
        return Wynik<json>{json::parse(R"({"result": {"accountAssigned": "NIE"}})")};
      // The URL is already recorded here, and numer is left alone, so a failed search uses up no
      // request id.
      if (url.find(KONTO_BLEDU) != std::string::npos) return Wynik<json>{blad("HTTP 500")};
      json wpisy = json::array({{{"identifier", KONTO}, {"subjects", json::array()}}});
      return Wynik<json>{
          json{{"result", {{"entries", wpisy}, {"requestId", "R" + std::to_string(++numer)}}}}};
    };
    // Pauses return at once, which keeps the scripted tests from really waiting between requests.
    l.czekaj = [](double) {};
    return l;
  }
};

TEST(Rejestr, EachObjectHasItsOwnCachesAndCounters) {
  Skrypt s;
  Rejestr pierwszy(Rejestr::Tryb::na_zywo, s.lacze());
  Rejestr drugi(Rejestr::Tryb::na_zywo, s.lacze());
  const OperacjeRejestru& o = pierwszy.operacje();
  EXPECT_FALSE(o.demo);
  EXPECT_EQ(o.pauza_s, PAUZA_S);
  EXPECT_TRUE(o.pobierz_wlascicieli({KONTO}, "2031-01-01", {}).stan.ok());
  // Still R1: a second fetch would have been answered with R2.
  EXPECT_EQ(o.pobierz_wlascicieli({KONTO}, "2031-01-01", {}).rekordy.at(KONTO).request_id, "R1");
  EXPECT_EQ(o.sprawdz_nip_konto("1", KONTO, "2031-01-01").wartosc(), "NIE");
  EXPECT_EQ(o.sprawdz_nip_konto_z_cache("1", KONTO, "2031-01-01"), "NIE");
  // Four calls, two URLs: the first search and the first check were sent, their repeats were cache
  // hits. That gives 1, 1 and 2 in the counters below.
  EXPECT_EQ(s.urls.size(), 2u);
  EXPECT_EQ(o.licznik().zapytania, 1);
  EXPECT_EQ(o.licznik().checki, 1);
  EXPECT_EQ(o.licznik().z_cache, 2);

  // The second object knows nothing of the first one's answers.
  EXPECT_FALSE(drugi.operacje().sprawdz_nip_konto_z_cache("1", KONTO, "2031-01-01"));
  // R2 because numer belongs to the shared script, while the object itself had to ask again.
  EXPECT_EQ(drugi.operacje().pobierz_wlascicieli({KONTO}, "2031-01-01", {}).rekordy.at(KONTO).request_id,
            "R2");
  EXPECT_EQ(s.urls.size(), 3u);
  EXPECT_EQ(drugi.licznik().zapytania, 1);
  EXPECT_EQ(drugi.licznik().z_cache, 0);
  EXPECT_EQ(pierwszy.licznik().zapytania, 1);
}

TEST(Rejestr, KeptAnswersAreFoundAsIfFetched) {
  Skrypt s;
  Rejestr r(Rejestr::Tryb::na_zywo, s.lacze());
  // A search record is keyed by account and day, a check by tax number, account and day; the
  // lookups below must use the same values to find them.
  r.zapamietaj_rekord({KONTO, "2031-01-01"}, RekordWykazu{{{"KEPT", "1", "Czynny"}}, "req-kept"});
  r.zapamietaj_sprawdzenie({"1", KONTO, "2031-01-01"}, "TAK");
  const WynikWyszukiwania w = r.operacje().pobierz_wlascicieli({KONTO}, "2031-01-01", {});
  EXPECT_EQ(w.rekordy.at(KONTO).request_id, "req-kept");
  EXPECT_EQ(r.operacje().sprawdz_nip_konto("1", KONTO, "2031-01-01").wartosc(), "TAK");
  EXPECT_TRUE(s.urls.empty());
  EXPECT_EQ(r.licznik().z_cache, 2);
  EXPECT_EQ(r.licznik().zapytania + r.licznik().checki, 0);
  // Kept under their own date only.
  r.operacje().pobierz_wlascicieli({KONTO}, "2031-01-02", {});
  // The first URL of the whole test: the record kept for 2031-01-01 does not answer for the next
  // day.
  EXPECT_EQ(s.urls.size(), 1u);
}

TEST(Rejestr, ListenerHearsAnswersButNotCacheHitsOrFailures) {
  Skrypt s;
  Rejestr r(Rejestr::Tryb::na_zywo, s.lacze());
  std::vector<std::string> uslyszane;
  SluchaczRejestru sluchacz;
  sluchacz.wyszukanie = [&](const std::string& dzien, const auto& rekordy) {
    std::string t = "S " + dzien;
    // The account and request id are written into the line, so a record reported under a wrong key
    // would show in the comparison.
    for (const auto& [nrb, rekord] : rekordy) t += " " + nrb + "=" + rekord.request_id;
    uslyszane.push_back(t);
  };
  sluchacz.sprawdzenie = [&](const std::string& nip, const std::string& nrb, const std::string& dzien,
                             const std::string& przypisanie) {
    uslyszane.push_back("C " + nip + " " + nrb + " " + dzien + " " + przypisanie);
  };
  r.ustaw_sluchacza(sluchacz);
  const OperacjeRejestru& o = r.operacje();
  o.pobierz_wlascicieli({KONTO}, "2031-01-01", {});
  o.pobierz_wlascicieli({KONTO}, "2031-01-01", {});  // cached
  EXPECT_FALSE(o.pobierz_wlascicieli({KONTO_BLEDU}, "2031-01-01", {}).stan.ok());
  EXPECT_TRUE(o.sprawdz_nip_konto("1234567890", KONTO, "2031-01-01").ok());
  EXPECT_TRUE(o.sprawdz_nip_konto("1234567890", KONTO, "2031-01-01").ok());  // cached
  // Five calls leave two lines: the two repeats and the failed search must add nothing, and the
  // order is that of the answers.
  EXPECT_THAT(uslyszane,
              ElementsAre("S 2031-01-01 " + KONTO + "=R1", "C 1234567890 " + KONTO + " 2031-01-01 NIE"));
}

// Requests of concurrent jobs pass one gate: never two at once, PAUZA_S apart.
TEST(Rejestr, RequestsOfConcurrentCallersPassItsGatePausaApart) {
  struct Odcinek {
    Zegar::time_point od, koniec;
  };
  std::mutex m;
  std::vector<Odcinek> odcinki;
  LaczeRejestru l;
  l.api_url = "https://rejestr.test/api";
  // czekaj is left at its default here, since this test measures real time.
  l.pobierz = [&](const std::string&) {
    const Zegar::time_point od = Zegar::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Locked only after the sleep. Taken earlier, this mutex would itself keep the requests apart
    // and hide a gate that lets two through.
    std::lock_guard blokada(m);
    odcinki.push_back({od, Zegar::now()});
    return Wynik<json>{json::parse(R"({"result": {"accountAssigned": "TAK"}})")};
  };
  Rejestr r(Rejestr::Tryb::na_zywo, l);
  std::vector<std::thread> watki;
  // Each thread asks about a different tax number, 0 to 2, so none is answered from the cache and
  // three requests go out.
  for (int i = 0; i < 3; ++i)
    watki.emplace_back(
        [&r, i] { EXPECT_TRUE(r.operacje().sprawdz_nip_konto(std::to_string(i), "1", "2031-01-01").ok()); });
  for (auto& w : watki) w.join();
  ASSERT_EQ(odcinki.size(), 3u);
  // Entries are added when a request ends, so they are put in order of their start before
  // neighbours are compared.
  std::sort(odcinki.begin(), odcinki.end(), [](const Odcinek& a, const Odcinek& b) { return a.od < b.od; });
  // The gap runs from the end of one request to the start of the next; overlapping requests would
  // make it negative.
  for (std::size_t i = 1; i < odcinki.size(); ++i)
    EXPECT_GE(odcinki[i].od - odcinki[i - 1].koniec, std::chrono::duration<double>(PAUZA_S)) << i;
}

TEST(Rejestr, LiveOperationsReallyPauseAndAnEmptySearchSendsNothing) {
  Rejestr r(Rejestr::Tryb::na_zywo);
  const OperacjeRejestru& o = r.operacje();
  // The operations are callable members that may be empty, so their presence is checked before
  // they are called.
  ASSERT_TRUE(o.pobierz_wlascicieli && o.sprawdz_nip_konto && o.sprawdz_nip_konto_z_cache && o.pauza &&
              o.licznik);
  const auto start = Zegar::now();
  o.pauza(0.2);
  EXPECT_GE(Zegar::now() - start, std::chrono::milliseconds(200));
  // An empty search sends nothing, so this stays on the machine.
  const WynikWyszukiwania w = o.pobierz_wlascicieli({}, "2026-01-01", {});
  EXPECT_TRUE(w.rekordy.empty());
  EXPECT_TRUE(w.stan.ok());
}

TEST(Rejestr, DemoObjectAnswersFromTheTableAndCountsNothing) {
  Skrypt s;
  Rejestr r(Rejestr::Tryb::demo, s.lacze());
  const OperacjeRejestru& o = r.operacje();
  EXPECT_TRUE(o.demo);
  // Left empty in demo mode, so a caller has to test this operation before calling it.
  EXPECT_FALSE(o.sprawdz_nip_konto_z_cache);
  EXPECT_EQ(o.sprawdz_nip_konto("5250001121", "38101010100000001234567890", "").wartosc(), "TAK");
  EXPECT_EQ(o.pobierz_wlascicieli({KONTO}, "", {}).rekordy.at(KONTO).request_id, "DEMO-000001");
  EXPECT_TRUE(s.urls.empty());
  const StanLicznika licznik = r.licznik();
  EXPECT_EQ(licznik.zapytania + licznik.checki + licznik.konta + licznik.z_cache, 0);
}

}  // namespace
}  // namespace wira

// The verification run over small CSV files with stub register operations.
// Names are chosen so that their scores are known exactly: identical names
// 1.0; ABCDGHJK/ABCDGXYZ 0.625; 13 shared of 21+21 characters 26/42; 9 of
// 20+20 exactly 0.45; ABCDEFGH/ABCXXXXX 0.375; BOREK/STOLARNIA BOREK 0.5.
#include "engine/weryfikuj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/nazwy.h"
#include "readers/nietekstowy.h"
#include "register/bledy_api.h"
#include "support/fixture_bajty.h"
#include "support/konta_testowe.h"

namespace wira {
namespace {

// These tests run weryfikuj over CSV text built in memory and compare the returned transfers,
// summary and meta with exact expectations. A test fills a stub with register answers, and uruchom
// turns rows into a file, hands over the stub's operations and unwraps the result. The stub also
// records the searches, checks and pauses it receives, so a test can assert what was asked and in
// what order. Tests of failures, progress steps and fixture files call weryfikuj directly, since
// they need the failure, their own callback or other register operations.
constexpr std::size_t WATKI = 4;  // the run's parallel steps on more than one thread

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Rows are brace-initialised by position as name, account, NIP. The three members have one type,
// so a swapped pair still compiles.
struct Wiersz {
  std::string nazwa;
  std::string nrb;
  std::string nip;
};

// One CSV row per transfer: name;account;amount;;NIP (the NIP is read from column 5).
std::string plik(const std::vector<Wiersz>& wiersze) {
  std::string t;
  // The empty fourth cell keeps the NIP in column 5. Nothing is quoted or escaped, so a name
  // holding a semicolon or a quote would shift or merge cells.
  for (const Wiersz& w : wiersze) t += w.nazwa + ";" + w.nrb + ";100,00;;" + w.nip + "\n";
  return t;
}

// Register stub: fixed answers, and a record of every call.
struct StubRejestru {
  // Keyed by account. An account absent from the map counts as not answered and ends as
  // NIEZWERYFIKOWANY, while a record without subjects is an answer and ends as BRAK_W_WYKAZIE.
  std::map<std::string, RekordWykazu> wykaz;
  // When set, the search returns this failure together with the records it found, as a search that
  // broke off part way would.
  std::optional<std::string> blad_wyszukiwania;
  std::map<std::string, WynikSprawdzenia> odpowiedzi_nip;  // by NIP
  std::map<std::string, std::string> cache_nip;            // by NIP: what the cache would answer
  bool demo = false;
  StanLicznika stan_licznika;

  // One inner list per search, so the outer size is the number of searches, including a search for
  // no accounts.
  std::vector<std::vector<std::string>> wyszukiwania;
  std::vector<std::pair<std::string, std::string>> sprawdzenia;
  // Lengths of the requested pauses. The stub records them without sleeping, so tests with many
  // checks do not wait.
  std::vector<double> pauzy;
  // One list shared by three operations, because separate lists could not show that a pause
  // follows its check or that cache reads replace checks.
  std::vector<std::string> zdarzenia;  // "check", "z_cache NIP" and "pauza" in call order
  int odczyty_licznika = 0;

  // The lambdas capture this, so the stub must outlive the returned operations and stay where it
  // is. Answers are looked up at call time, but demo is copied here and has to be set before this
  // call.
  OperacjeRejestru operacje() {
    OperacjeRejestru o;
    o.pobierz_wlascicieli = [this](const std::vector<std::string>& nrby, const std::string&, const Postep&) {
      wyszukiwania.push_back(nrby);
      WynikWyszukiwania w;
      for (const std::string& n : nrby) {
        // Looked up with find so that a missing account stays out of the result; operator[] would
        // insert an empty record and turn "not answered" into "no subjects".
        const auto it = wykaz.find(n);
        if (it != wykaz.end()) w.rekordy[n] = it->second;
      }
      // The records stay in place beside the error, which lets a test check that answered accounts
      // are still judged.
      if (blad_wyszukiwania) w.stan = blad(*blad_wyszukiwania);
      return w;
    };
    o.sprawdz_nip_konto = [this](const std::string& nip, const std::string& nrb, const std::string&) {
      sprawdzenia.emplace_back(nip, nrb);
      zdarzenia.push_back("check");
      const auto it = odpowiedzi_nip.find(nip);
      // A NIP without a prepared answer gets an empty successful one, which leaves the status from
      // the name score unchanged.
      return it == odpowiedzi_nip.end() ? WynikSprawdzenia(std::string()) : it->second;
    };
    // The return type is spelled out because the two returns have different types. No value means
    // that the cache knows nothing of this NIP, which differs from a cached text.
    o.sprawdz_nip_konto_z_cache = [this](const std::string& nip, const std::string&,
                                         const std::string&) -> std::optional<std::string> {
      zdarzenia.push_back("z_cache " + nip);
      const auto it = cache_nip.find(nip);
      if (it == cache_nip.end()) return std::nullopt;
      return it->second;
    };
    o.pauza = [this](double s) {
      pauzy.push_back(s);
      zdarzenia.push_back("pauza");
    };
    o.licznik = [this] {
      ++odczyty_licznika;
      return stan_licznika;
    };
    o.demo = demo;
    return o;
  }
};

// Wraps subjects into an answer for one account. An empty list is a valid argument and stands for
// an account the register does not list.
RekordWykazu rekord(std::vector<Podmiot> podmioty, std::string request_id = "REQ-1") {
  return RekordWykazu{std::move(podmioty), std::move(request_id)};
}

// One run that is expected to succeed. The stub is taken by reference and not reset, so its
// records add up when a test runs it more than once.
WynikWeryfikacji uruchom(StubRejestru& stub, const std::vector<Wiersz>& wiersze, double prog = PROG_ZGODNY,
                         bool nip_check = false) {
  // The progress callback is empty, so these runs also depend on weryfikuj accepting one. The day
  // and file name are fixed because the document test finds them again in meta.
  return weryfikuj(plik(wiersze), {"test.csv", prog, "2026-12-20", nip_check, WATKI}, Postep{},
                   stub.operacje())
      .wartosc();
}

// Six rows take the six paths to a status: three score bands, an answer without subjects, a bad
// account number and a valid account with no answer. Without NIP checks, a status rests on these
// paths alone.
TEST(WeryfikujStatusy, EachPathSetsStatusScoreAndRegisterMembers) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"DEBOWY LISC", "1111111111", "Czynny"}}, "R-1");
  stub.wykaz[test::KONTO_2] = rekord({{"STOLARNIA BOREK", "2222222222", "Zwolniony"}}, "R-2");
  stub.wykaz[test::KONTO_3] =
      rekord({{"ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.", "3333333333", "Czynny"}}, "R-3");
  // Answered but empty: the transfer has no register name or NIP, yet keeps request id R-4 as
  // proof of the query. The account in the sixth row has no record at all, so its request id stays
  // empty.
  stub.wykaz[test::KONTO_4] = rekord({}, "R-4");
  const WynikWeryfikacji w = uruchom(stub, {{"Dębowy Liść Sp. z o.o.", test::KONTO_1, ""},
                                            {"Borek", test::KONTO_2, ""},
                                            {"ABC Sp. z o.o.", test::KONTO_3, ""},
                                            {"Ktoś", test::KONTO_4, ""},
                                            {"Zły numer", test::KONTO_ZLE, ""},
                                            {"Nieznany", "54101010100000000000000005", ""}});
  struct Oczekiwane {
    int lp;
    std::string status;
    int wynik;
    std::string wykaz_nazwa, wykaz_nip, status_vat, request_id;
  };
  // Listed in output order, not file order: the status rank comes first, from NIEZGODNY down to
  // ZGODNY, so the rows appear as lp 3, 5, 2, 4, 6, 1.
  const std::vector<Oczekiwane> oczekiwane = {
      {3, "NIEZGODNY", 12, "ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.", "3333333333", "Czynny", "R-3"},
      {5, "BLEDNY_NRB", 0, "", "", "", ""},
      {2, "DO_SPRAWDZENIA", 50, "STOLARNIA BOREK", "2222222222", "Zwolniony", "R-2"},
      {4, "BRAK_W_WYKAZIE", 0, "", "", "", "R-4"},
      {6, "NIEZWERYFIKOWANY", 0, "", "", "", ""},
      {1, "ZGODNY", 100, "DEBOWY LISC", "1111111111", "Czynny", "R-1"},
  };
  // An ASSERT, because the loop below indexes both lists and must not start when their lengths
  // differ.
  ASSERT_EQ(w.przelewy.size(), oczekiwane.size());
  for (std::size_t i = 0; i < oczekiwane.size(); ++i) {
    const Przelew& p = w.przelewy[i];
    const Oczekiwane& o = oczekiwane[i];
    SCOPED_TRACE("lp " + std::to_string(p.lp) + " " + p.nazwa);
    EXPECT_EQ(p.lp, o.lp);
    EXPECT_EQ(p.status, o.status);
    EXPECT_EQ(p.wynik, o.wynik);
    EXPECT_EQ(p.wykaz_nazwa, o.wykaz_nazwa);
    EXPECT_EQ(p.wykaz_nip, o.wykaz_nip);
    EXPECT_EQ(p.status_vat, o.status_vat);
    EXPECT_EQ(p.request_id, o.request_id);
    // The source is "nazwa" even where no names were compared, such as BLEDNY_NRB; it changes only
    // when a NIP answer decides the status.
    EXPECT_EQ(p.zrodlo_statusu, "nazwa");
    EXPECT_EQ(p.nip_check, "");
  }
}

// A best score of 0 must not report some subject as the match, although the account was answered.
// The request id is kept all the same, since it belongs to the answer and not to a subject.
TEST(WeryfikujStatusy, SubjectsThatAllScoreZeroLeaveTheMatchEmpty) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"QQQQ", "1", "Czynny"}, {"WWWW", "2", "Czynny"}});
  // 0.01 is just above the score of 0, so even a very low threshold gives NIEZGODNY here.
  for (double prog : {0.01, 0.62}) {
    SCOPED_TRACE(prog);
    const Przelew p = uruchom(stub, {{"AAAA", test::KONTO_1, ""}}, prog).przelewy.at(0);
    EXPECT_EQ(p.status, "NIEZGODNY");
    EXPECT_EQ(p.wynik, 0);
    EXPECT_EQ(p.wykaz_nazwa, "");
    EXPECT_EQ(p.wykaz_nip, "");
    EXPECT_EQ(p.status_vat, "");
    EXPECT_EQ(p.request_id, "REQ-1");
  }
}

// The lower-scoring INNA stands first, so taking the first subject blindly would fail. The next
// two tie at 0.625, and only a strictly better score may replace the best so far, which keeps NIP
// 1111111111.
TEST(WeryfikujStatusy, OfEqualBestScoresTheFirstSubjectIsReported) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"INNA", "0", "Czynny"},
                                      {"ABCDGXYZ", "1111111111", "Czynny"},
                                      {"ABCDGXYZ", "2222222222", "Zwolniony"}});
  const Przelew p = uruchom(stub, {{"ABCDGHJK", test::KONTO_1, ""}}).przelewy.at(0);
  EXPECT_EQ(p.wykaz_nip, "1111111111");
  EXPECT_EQ(p.status_vat, "Czynny");
  EXPECT_EQ(p.wynik, 62);
}

// One pair of names with the threshold it is judged at. The status follows from the unrounded
// score, while wynik is that score as a rounded percentage.
struct PrzypadekProgu {
  std::string nazwa_pliku, nazwa_wykazu;
  double prog;
  std::string status;
  int wynik;
};

TEST(WeryfikujProgi, EdgesOfBothThresholdsAndRounding) {
  const std::string A13 = "AAAAAAAAAAAAA";
  // The first two rows both show 62 but differ in status, since 0.625 reaches 0.62 and 0.619 does
  // not; comparing the rounded percentage would merge them. At 1.5 even a perfect score falls
  // short and lands in DO_SPRAWDZENIA.
  const std::vector<PrzypadekProgu> przypadki = {
      {"ABCDGHJK", "ABCDGXYZ", 0.62, "ZGODNY", 62},                                  // 0.625 rounds to even
      {A13 + "BBBBBBBB", A13 + "CCCCCCCC", 0.62, "DO_SPRAWDZENIA", 62},              // 26/42 = 0.619
      {"ABCDGHJK", "ABCDGXYZ", 0.625, "ZGODNY", 62},                                 // exactly the threshold
      {"AAAAAAAAABBBBBBBBBBB", "AAAAAAAAACCCCCCCCCCC", 0.62, "DO_SPRAWDZENIA", 45},  // exactly 0.45
      {"AAAAAAAAABBBBBBBBBBB", "AAAAAAAAACCCCCCCCCCC", 0.45, "ZGODNY", 45},
      {"ABCDEFGH", "ABCXXXXX", 0.62, "NIEZGODNY", 38},  // 0.375 rounds to even
      {"ABCDEFGH", "ABCXXXXX", 0.30, "ZGODNY", 38},
      {"ABC Sp. z o.o.", "ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.", 0.30, "NIEZGODNY", 12},  // 0.125
      {"ABC Sp. z o.o.", "ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", 1.0, "ZGODNY", 100},
      {"ABC Sp. z o.o.", "ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", 1.5, "DO_SPRAWDZENIA", 100},
      {"ABCDGHJK", "ABCDGXYZ", 1.5, "DO_SPRAWDZENIA", 62},
  };
  for (const PrzypadekProgu& c : przypadki) {
    SCOPED_TRACE(c.nazwa_pliku + " / " + c.nazwa_wykazu + " at " + std::to_string(c.prog));
    StubRejestru stub;
    stub.wykaz[test::KONTO_1] = rekord({{c.nazwa_wykazu, "1", "Czynny"}});
    const Przelew p = uruchom(stub, {{c.nazwa_pliku, test::KONTO_1, ""}}, c.prog).przelewy.at(0);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.wynik, c.wynik);
  }
}

// With the threshold at or below 0.45, a score that misses it is also below 0.45, so the middle
// band is empty. At 0.40, for example, 0.45 is ZGODNY and 0.375 is NIEZGODNY.
TEST(WeryfikujProgi, AtOrBelowTheReviewThresholdNameScoresNeverGiveDoSprawdzenia) {
  const std::vector<std::pair<std::string, std::string>> pary = {
      {"ABCDEFGH", "ABCXXXXX"},
      {"AAAAAAAAABBBBBBBBBBB", "AAAAAAAAACCCCCCCCCCC"},
      {"Borek", "STOLARNIA BOREK"},
      {"ABC Sp. z o.o.", "ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O."},
      {"AAAA", "BBBB"}};
  for (double prog : {0.45, 0.40, 0.0}) {
    for (const auto& [plikowa, wykazowa] : pary) {
      SCOPED_TRACE(plikowa + " at " + std::to_string(prog));
      StubRejestru stub;
      stub.wykaz[test::KONTO_1] = rekord({{wykazowa, "1", "Czynny"}});
      EXPECT_NE(uruchom(stub, {{plikowa, test::KONTO_1, ""}}, prog).przelewy.at(0).status, "DO_SPRAWDZENIA");
    }
  }
}

// Makes a successful answer from text, as opposed to blad(), which makes a failure. The text may
// be empty or something other than TAK and NIE.
WynikSprawdzenia przypisanie(std::string tak_nie) { return tak_nie; }

// One transfer with its register subjects and the answer to its NIP check. The expected nip_check
// holds either the answer's text or the failure's text, and zrodlo tells which side decided the
// status.
struct PrzypadekNip {
  std::string opis;
  std::string nazwa;              // the file's payee name
  std::vector<Podmiot> podmioty;  // empty: BRAK_W_WYKAZIE
  double prog;
  WynikSprawdzenia odpowiedz;
  std::string status, zrodlo, nip_check;
};

// TAK is weighed against the fixed 0.45, not against the threshold: a score of 0.5 becomes ZGODNY
// even at 1.5, while 0.375 drops from ZGODNY at 0.30 to DO_SPRAWDZENIA. NIE gives NIEZGODNY
// whatever the score. An empty, unknown or failed answer leaves the status and its source as the
// name score set them.
TEST(WeryfikujNip, AnswersOverrideTheStatusExactlyAsTheRulesSay) {
  const std::vector<Podmiot> stolarnia = {{"STOLARNIA BOREK", "1", "Czynny"}};  // Borek: 0.5
  const std::vector<Podmiot> abc = {{"ABCXXXXX", "1", "Czynny"}};               // ABCDEFGH: 0.375
  const std::vector<Podmiot> a9 = {{"AAAAAAAAACCCCCCCCCCC", "1", "Czynny"}};    // A9B11: 0.45
  const std::vector<Podmiot> borek = {{"BOREK", "1", "Czynny"}};                // Borek: 1.0
  const std::string A9B11 = "AAAAAAAAABBBBBBBBBBB";
  const std::vector<PrzypadekNip> przypadki = {
      {"TAK between 0.45 and threshold", "Borek", stolarnia, 0.62, przypisanie("TAK"), "ZGODNY", "nip_check",
       "TAK"},
      {"TAK at exactly 0.45", A9B11, a9, 0.62, przypisanie("TAK"), "ZGODNY", "nip_check", "TAK"},
      {"TAK below 0.45", "ABCDEFGH", abc, 0.62, przypisanie("TAK"), "DO_SPRAWDZENIA", "nip_check", "TAK"},
      {"TAK lowers a low ZGODNY", "ABCDEFGH", abc, 0.30, przypisanie("TAK"), "DO_SPRAWDZENIA", "nip_check",
       "TAK"},
      {"TAK after BRAK_W_WYKAZIE",
       "Borek",
       {},
       0.62,
       przypisanie("TAK"),
       "DO_SPRAWDZENIA",
       "nip_check",
       "TAK"},
      {"TAK ignores a threshold above 1", "Borek", stolarnia, 1.5, przypisanie("TAK"), "ZGODNY", "nip_check",
       "TAK"},
      {"NIE after a perfect score", "Borek", borek, 0.62, przypisanie("NIE"), "NIEZGODNY", "nip_check",
       "NIE"},
      {"NIE after BRAK_W_WYKAZIE", "Borek", {}, 0.62, przypisanie("NIE"), "NIEZGODNY", "nip_check", "NIE"},
      {"empty answer, no error", "Borek", stolarnia, 0.62, przypisanie(""), "DO_SPRAWDZENIA", "nazwa", ""},
      {"error", "Borek", borek, 0.62, blad("Błąd połączenia"), "ZGODNY", "nazwa", "Błąd połączenia"},
      {"error after BRAK_W_WYKAZIE", "Borek", {}, 0.62, blad("WL-113"), "BRAK_W_WYKAZIE", "nazwa", "WL-113"},
      {"other answer", "Borek", stolarnia, 0.62, przypisanie("MOZE"), "DO_SPRAWDZENIA", "nazwa", "MOZE"},
  };
  for (const PrzypadekNip& c : przypadki) {
    SCOPED_TRACE(c.opis);
    StubRejestru stub;
    // With no subjects this is still an answer for the account, so the BRAK_W_WYKAZIE cases are
    // checked by NIP too.
    stub.wykaz[test::KONTO_1] = rekord(c.podmioty);
    stub.odpowiedzi_nip.insert_or_assign("5250001121", c.odpowiedz);
    const WynikWeryfikacji w = uruchom(stub, {{c.nazwa, test::KONTO_1, "5250001121"}}, c.prog, true);
    const Przelew& p = w.przelewy.at(0);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.zrodlo_statusu, c.zrodlo);
    EXPECT_EQ(p.nip_check, c.nip_check);
    EXPECT_THAT(stub.sprawdzenia, ElementsAre(std::make_pair(std::string("5250001121"), test::KONTO_1)));
    // The pause follows a failed or empty check as well as an answered one, since the query was
    // sent in each case.
    EXPECT_THAT(stub.pauzy, ElementsAre(0.5));
    // A failed check shows up in its own transfer; blad_api is kept for errors of the account
    // search.
    EXPECT_EQ(w.meta.blad_api, std::nullopt);
  }
}

// A check needs the flag, a NIP and a register answer for the account. Each row lacks one of the
// last two, and the flag is tried both ways.
TEST(WeryfikujNip, NoCheckWithoutFlagNipOrAnswerForTheAccount) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  // NIE would turn a transfer NIEZGODNY with source nip_check, so a check made by mistake could
  // not pass unnoticed.
  stub.odpowiedzi_nip.insert_or_assign("1", przypisanie("NIE"));
  const std::vector<Wiersz> wiersze = {
      {"Borek", test::KONTO_1, ""},
      {"Borek", test::KONTO_ZLE, "1"},
      {"Borek", test::KONTO_2, "1"}};  // no NIP, BLEDNY_NRB, NIEZWERYFIKOWANY
  for (bool flaga : {false, true}) {
    SCOPED_TRACE(flaga);
    const WynikWeryfikacji w = uruchom(stub, wiersze, PROG_ZGODNY, flaga);
    for (const Przelew& p : w.przelewy) {
      EXPECT_EQ(p.nip_check, "");
      EXPECT_EQ(p.zrodlo_statusu, "nazwa");
    }
  }
  // Covers both rounds of the loop, because the stub keeps its records between runs.
  EXPECT_THAT(stub.sprawdzenia, IsEmpty());
  EXPECT_THAT(stub.pauzy, IsEmpty());

  // This row has everything a check needs except the flag, which shows that the flag alone holds
  // the check back.
  const WynikWeryfikacji bez_flagi = uruchom(stub, {{"Borek", test::KONTO_1, "1"}}, PROG_ZGODNY, false);
  EXPECT_EQ(bez_flagi.przelewy.at(0).status, "ZGODNY");
  EXPECT_THAT(stub.sprawdzenia, IsEmpty());
  EXPECT_THAT(stub.pauzy, IsEmpty());
}

TEST(WeryfikujNip, DemoModeChecksWithoutPausing) {
  StubRejestru stub;
  // Set before uruchom, which copies the value when it builds the operations.
  stub.demo = true;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  stub.odpowiedzi_nip.insert_or_assign("1", przypisanie("NIE"));
  const WynikWeryfikacji w =
      uruchom(stub, {{"Borek", test::KONTO_1, "1"}, {"Borek", test::KONTO_1, "1"}}, PROG_ZGODNY, true);
  EXPECT_EQ(stub.sprawdzenia.size(), 2u);
  EXPECT_THAT(stub.pauzy, IsEmpty());
  EXPECT_TRUE(w.meta.demo);
}

// The search works on distinct accounts, but a check belongs to a transfer: two rows with the same
// NIP and account are asked about twice. The pause also comes after the last check.
TEST(WeryfikujNip, RepeatedAccountIsSearchedOnceButCheckedAndPausedPerTransfer) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  stub.odpowiedzi_nip.insert_or_assign("1", przypisanie("TAK"));
  stub.odpowiedzi_nip.insert_or_assign("2", blad("Błąd"));
  const WynikWeryfikacji w = uruchom(
      stub,
      {{"Borek", test::KONTO_1, "1"}, {"Borek", test::KONTO_1, "1"}, {"Inny Borek", test::KONTO_1, "2"}},
      PROG_ZGODNY, true);
  ASSERT_EQ(stub.wyszukiwania.size(), 1u);
  EXPECT_THAT(stub.wyszukiwania[0], ElementsAre(test::KONTO_1));
  EXPECT_EQ(w.meta.unikalne_konta, 1);
  EXPECT_EQ(stub.sprawdzenia.size(), 3u);
  EXPECT_THAT(stub.zdarzenia, ElementsAre("check", "pauza", "check", "pauza", "check", "pauza"));
  // Index 2 is the third row only because all three are ZGODNY and therefore stay in lp order.
  // "Inny Borek" gets there on its name, with 5 shared of 10+5 characters, 10/15 = 0.667.
  EXPECT_EQ(w.przelewy.at(2).nip_check, "Błąd");  // the error does not stop the next checks
}

// After the register refuses a check for the daily limit, the run sends no more
// checks and takes no more pauses; the rest get the limit failure or a cached answer.
TEST(WeryfikujNip, DailyLimitStopsTheRunsFurtherChecks) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  stub.odpowiedzi_nip.insert_or_assign("1", przypisanie("TAK"));
  // The failure's kind marks the daily limit; the text is just what the transfer will show.
  stub.odpowiedzi_nip.insert_or_assign("2", blad(TEKST_LIMITU, RodzajBledu::limit_dzienny));
  stub.odpowiedzi_nip.insert_or_assign("3", przypisanie("NIE"));  // would be answered, but is never asked
  stub.cache_nip["1"] = "TAK";
  const std::vector<Wiersz> wiersze = {{"Borek", test::KONTO_1, "1"},   {"Borek", test::KONTO_1, "2"},
                                       {"Borek", test::KONTO_1, "3"},   {"Borek", test::KONTO_1, "1"},
                                       {"Borek", test::KONTO_ZLE, "3"}, {"Borek", test::KONTO_1, "4"}};
  const WynikWeryfikacji w = uruchom(stub, wiersze, PROG_ZGODNY, true);
  // The refused check for NIP 2 still has its pause. From then on the cache is asked instead: it
  // has nothing for 3 and 4 but answers 1. The fifth row has a bad account number and so causes no
  // event.
  EXPECT_THAT(stub.zdarzenia,
              ElementsAre("check", "pauza", "check", "pauza", "z_cache 3", "z_cache 1", "z_cache 4"));
  struct Oczekiwane {
    int lp;
    std::string status, nip_check, zrodlo;
  };
  // A refused or skipped check leaves ZGODNY from the name score, with source "nazwa" and the
  // limit text in nip_check. Row 4 gets TAK from the cache, which counts like a live answer.
  // BLEDNY_NRB ranks before ZGODNY, so lp 5 comes first.
  const std::vector<Oczekiwane> oczekiwane = {
      {5, "BLEDNY_NRB", "", "nazwa"},       {1, "ZGODNY", "TAK", "nip_check"},
      {2, "ZGODNY", TEKST_LIMITU, "nazwa"}, {3, "ZGODNY", TEKST_LIMITU, "nazwa"},
      {4, "ZGODNY", "TAK", "nip_check"},    {6, "ZGODNY", TEKST_LIMITU, "nazwa"},
  };
  ASSERT_EQ(w.przelewy.size(), oczekiwane.size());
  for (std::size_t i = 0; i < oczekiwane.size(); ++i) {
    SCOPED_TRACE(oczekiwane[i].lp);
    EXPECT_EQ(w.przelewy[i].lp, oczekiwane[i].lp);
    EXPECT_EQ(w.przelewy[i].status, oczekiwane[i].status);
    EXPECT_EQ(w.przelewy[i].nip_check, oczekiwane[i].nip_check);
    EXPECT_EQ(w.przelewy[i].zrodlo_statusu, oczekiwane[i].zrodlo);
  }
  EXPECT_EQ(w.meta.blad_api, std::nullopt);  // a refused check is not a search error

  // The next run asks the register again.
  stub.zdarzenia.clear();
  uruchom(stub, {{"Borek", test::KONTO_1, "3"}, {"Borek", test::KONTO_1, "2"}, {"Borek", test::KONTO_1, "3"}},
          PROG_ZGODNY, true);
  // NIP 3 is now asked and answered before NIP 2 meets the limit, and its second occurrence goes
  // to the cache. The stop therefore lasts for one run and starts at the refusal, not before it.
  EXPECT_THAT(stub.zdarzenia, ElementsAre("check", "pauza", "check", "pauza", "z_cache 3"));
}

// The run stops its checks on the failure's kind, not on its text: an ordinary
// failure worded like the quota's asks on, a quota failure in other words stops.
TEST(WeryfikujNip, ChecksStopOnTheQuotaKindWhateverItsText) {
  // Each case pairs the failure returned for the first transfer with the events of the whole run;
  // the second transfer's event shows whether the run went on checking.
  const struct {
    Blad odmowa;
    std::vector<std::string> zdarzenia;
  } przypadki[] = {
      {blad(TEKST_LIMITU), {"check", "pauza", "check", "pauza"}},
      {blad("Limit", RodzajBledu::limit_dzienny), {"check", "pauza", "z_cache 3"}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.odmowa.tekst);
    StubRejestru stub;
    stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
    stub.odpowiedzi_nip.insert_or_assign("2", p.odmowa);
    stub.odpowiedzi_nip.insert_or_assign("3", przypisanie("NIE"));
    uruchom(stub, {{"Borek", test::KONTO_1, "2"}, {"Borek", test::KONTO_1, "3"}}, PROG_ZGODNY, true);
    EXPECT_EQ(stub.zdarzenia, p.zdarzenia);
  }
}

// Repeated accounts collapse into one, and bad or empty numbers are left out of the search. They
// still count as transfers: six rows, of which three distinct accounts are sent.
TEST(WeryfikujWyszukiwanie, DistinctValidAccountsAreSentSortedAscending) {
  StubRejestru stub;
  const WynikWeryfikacji w = uruchom(stub, {{"a", test::KONTO_4, ""},
                                            {"b", test::KONTO_2, ""},
                                            {"c", test::KONTO_ZLE, ""},
                                            {"d", test::KONTO_4, ""},
                                            {"e", test::KONTO_1, ""},
                                            {"f", "", ""}});
  ASSERT_EQ(stub.wyszukiwania.size(), 1u);
  EXPECT_THAT(stub.wyszukiwania[0],
              ElementsAre(test::KONTO_2, test::KONTO_1, test::KONTO_4));  // 38…, 65…, 81…
  EXPECT_EQ(w.meta.unikalne_konta, 3);
  EXPECT_EQ(w.meta.liczba, 6);
}

// The order is that of the UTF-8 bytes, which agrees with the order of character codes. The three
// spellings of one number remain three accounts, because digits are compared as written; only the
// repeated k1_trzecia collapses.
TEST(WeryfikujWyszukiwanie, AccountsInOtherDigitsAreSortedByCharacterCodesAmongTheRest) {
  // test::KONTO_1 with its third digit, and wholly, in fullwidth digits: both valid, both after
  // every ASCII account of the same start, as their character codes are higher.
  const std::string k1_trzecia = "65\uFF11" + test::KONTO_1.substr(3);
  std::string k1_cala;  // U+FF10 + d is EF BC 90+d in UTF-8
  // Each ASCII digit becomes three bytes: '6' gives EF BC 96, which is U+FF16. As the first byte
  // is EF, this account sorts after those starting with an ASCII digit.
  for (char c : test::KONTO_1) k1_cala += std::string("\xEF\xBC") + static_cast<char>(0x90 + (c - '0'));
  StubRejestru stub;
  uruchom(stub, {{"a", test::KONTO_4, ""},
                 {"b", k1_cala, ""},
                 {"c", k1_trzecia, ""},
                 {"d", test::KONTO_2, ""},
                 {"e", test::KONTO_1, ""},
                 {"f", k1_trzecia, ""}});
  ASSERT_EQ(stub.wyszukiwania.size(), 1u);
  EXPECT_THAT(stub.wyszukiwania[0],
              ElementsAre(test::KONTO_2, test::KONTO_1, k1_trzecia, test::KONTO_4, k1_cala));
}

// With no valid account the search is still called once, with an empty list, and that is not an
// error. In JSON blad_api is present as null, so readers of the document can rely on the member.
TEST(WeryfikujWyszukiwanie, InvalidAccountsOnlySearchAnEmptyList) {
  StubRejestru stub;
  const WynikWeryfikacji w =
      uruchom(stub, {{"a", test::KONTO_ZLE, "1"}, {"b", "123", ""}, {"c", "", ""}}, PROG_ZGODNY, true);
  ASSERT_EQ(stub.wyszukiwania.size(), 1u);
  EXPECT_THAT(stub.wyszukiwania[0], IsEmpty());
  EXPECT_EQ(w.meta.unikalne_konta, 0);
  EXPECT_EQ(w.meta.blad_api, std::nullopt);
  EXPECT_EQ(wynik_json(w)["meta"]["blad_api"], nullptr);
  for (const Przelew& p : w.przelewy) EXPECT_EQ(p.status, "BLEDNY_NRB") << p.lp;
  // The first row has a NIP and the flag is on, but a bad account number alone rules out the
  // check.
  EXPECT_THAT(stub.sprawdzenia, IsEmpty());
}

// An error part way does not discard the answers already received: the first account is judged as
// usual, and only the one without a record is NIEZWERYFIKOWANY. That one has lp 2 but comes first,
// as its status ranks before ZGODNY.
TEST(WeryfikujWyszukiwanie, SearchErrorLeavesMissingAccountsUnverifiedAndFillsBladApi) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  stub.blad_wyszukiwania = "Limit zapytań wyczerpany";
  stub.stan_licznika.limit_wyczerpany = true;
  stub.stan_licznika.zapytania = 3;
  const WynikWeryfikacji w = uruchom(stub, {{"Borek", test::KONTO_1, ""}, {"Borek", test::KONTO_2, ""}});
  EXPECT_EQ(w.przelewy.at(0).status, "NIEZWERYFIKOWANY");
  EXPECT_EQ(w.przelewy.at(0).lp, 2);
  EXPECT_EQ(w.przelewy.at(1).status, "ZGODNY");
  EXPECT_EQ(w.meta.blad_api, "Limit zapytań wyczerpany");
  EXPECT_TRUE(w.meta.licznik.limit_wyczerpany);
  EXPECT_EQ(w.meta.licznik.zapytania, 3);
  EXPECT_EQ(wynik_json(w)["meta"]["blad_api"], "Limit zapytań wyczerpany");
}

// Both an empty file and one of blank lines hold no transfer. The run fails after its first step
// without even an empty search, unlike a file whose account numbers are all bad.
TEST(WeryfikujBrakPrzelewow, FailsBeforeAnyRegisterQuery) {
  for (const std::string& dane : {std::string(), std::string("\n \r\n\t\n")}) {
    StubRejestru stub;
    std::vector<std::pair<std::string, int>> kroki;
    const Postep postep = [&](const std::string& k, int p) { kroki.emplace_back(k, p); };
    const Wynik<WynikWeryfikacji> w =
        weryfikuj(dane, {"pusty.csv", PROG_ZGODNY, "2026-12-20", true, WATKI}, postep, stub.operacje());
    // ASSERT stops the test here, because reading the failure below makes sense only if the run
    // did fail.
    ASSERT_FALSE(w.ok()) << "no failure for " << testing::PrintToString(dane);
    EXPECT_EQ(w.blad(), "Nie znaleziono przelewów w pliku - sprawdź format.");
    EXPECT_THAT(kroki, ElementsAre(std::make_pair(std::string("Czytam plik"), 5)));
    EXPECT_THAT(stub.wyszukiwania, IsEmpty());
  }
}

// The run hands its callback to the search, which reports its own steps between the run's 20 and
// 92. A search that reported outside that range would make the progress jump back.
TEST(WeryfikujPostep, StepsRiseThroughTheRunAroundTheSearch) {
  StubRejestru stub;
  std::vector<std::pair<std::string, int>> kroki;
  OperacjeRejestru o = stub.operacje();
  // Replaces only the search of the stub's operations, so that it can report a step and check the
  // day it receives. The empty result counts as a search without error.
  o.pobierz_wlascicieli = [&](const std::vector<std::string>&, const std::string& dzien, const Postep& p) {
    EXPECT_EQ(dzien, "2026-12-20");
    p("Szukam", 80);
    return WynikWyszukiwania{};
  };
  EXPECT_TRUE(weryfikuj(
                  plik({{"a", test::KONTO_1, ""}}), {"x", PROG_ZGODNY, "2026-12-20", false, WATKI},
                  [&](const std::string& k, int p) { kroki.emplace_back(k, p); }, o)
                  .ok());
  EXPECT_THAT(kroki, ElementsAre(std::make_pair(std::string("Czytam plik"), 5),
                                 std::make_pair(std::string("Sprawdzam sumy kontrolne kont"), 20),
                                 std::make_pair(std::string("Szukam"), 80),
                                 std::make_pair(std::string("Porównuję nazwy odbiorców"), 92)));
}

// The summary is counted in file order and the list is sorted by rank, then lp. Counting over the
// sorted list would put NIEZGODNY first instead of ZGODNY, the status of the first row.
TEST(WeryfikujWynik, SummaryFollowsFirstOccurrenceAndOrderIsRankThenLp) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  stub.wykaz[test::KONTO_3] = rekord({});
  const WynikWeryfikacji w = uruchom(stub, {{"Borek", test::KONTO_1, ""},
                                            {"x", test::KONTO_ZLE, ""},
                                            {"Borek", test::KONTO_3, ""},
                                            {"AAAA", test::KONTO_1, ""},
                                            {"Borek", test::KONTO_1, ""},
                                            {"y", "1", ""},
                                            {"BBBB", test::KONTO_1, ""}});
  // ZGODNY covers lp 1 and 5, BLEDNY_NRB 2 and 6, BRAK_W_WYKAZIE 3, and NIEZGODNY 4 and 7: seven
  // in all, the number of transfers.
  EXPECT_THAT(w.podsumowanie, ElementsAre(std::make_pair(std::string("ZGODNY"), 2LL),
                                          std::make_pair(std::string("BLEDNY_NRB"), 2LL),
                                          std::make_pair(std::string("BRAK_W_WYKAZIE"), 1LL),
                                          std::make_pair(std::string("NIEZGODNY"), 2LL)));
  std::vector<int> lp;
  for (const Przelew& p : w.przelewy) lp.push_back(p.lp);
  EXPECT_THAT(lp, ElementsAre(4, 7, 2, 6, 3, 1, 5));
  long long suma = 0;
  for (const auto& para : w.podsumowanie) suma += para.second;
  EXPECT_EQ(suma, w.meta.liczba);
}

// Pins the member order as well as the values, so a member added or moved in wynik_json has to be
// changed here too.
TEST(WeryfikujWynik, DocumentMembersStandInTheirOrder) {
  StubRejestru stub;
  stub.wykaz[test::KONTO_1] = rekord({{"BOREK", "1", "Czynny"}});
  // Five different positions in the order zapytania, checki, konta, z_cache, limit_wyczerpany; the
  // distinct numbers expose two swapped counters in the dump below.
  stub.stan_licznika = {1, 2, 3, 4, false};
  const WynikWeryfikacji w = uruchom(stub, {{"Borek", test::KONTO_1, "1"}, {"x", test::KONTO_ZLE, ""}});
  // One read per run, so the figures in meta come from a single state of the counter.
  EXPECT_EQ(stub.odczyty_licznika, 1);
  // ordered_json keeps the order of insertion; plain nlohmann::json would sort the keys and make
  // the checks below meaningless.
  const nlohmann::ordered_json j = wynik_json(w);
  auto klucze = [](const nlohmann::ordered_json& o) {
    std::vector<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
    return k;
  };
  EXPECT_THAT(klucze(j), ElementsAre("przelewy", "podsumowanie", "meta"));
  EXPECT_THAT(klucze(j["meta"]), ElementsAre("plik", "format", "kodowanie", "data", "liczba",
                                             "unikalne_konta", "blad_api", "licznik", "czas", "demo"));
  EXPECT_THAT(klucze(j["podsumowanie"]), ElementsAre("ZGODNY", "BLEDNY_NRB"));
  // The first transfer is the one with the bad account number, so this also shows that members
  // without a value are still written.
  EXPECT_THAT(klucze(j["przelewy"][0]),
              ElementsAre("lp", "nazwa", "nrb", "kwota", "nip", "wykaz_nazwa", "wykaz_nip", "status_vat",
                          "wynik", "request_id", "nip_check", "zrodlo_statusu", "status"));
  const nlohmann::ordered_json& meta = j["meta"];
  EXPECT_EQ(meta["plik"], "test.csv");
  EXPECT_EQ(meta["format"], "csv");
  // plik() writes no byte order mark, so this name is also reported for UTF-8 text without one.
  EXPECT_EQ(meta["kodowanie"], "utf-8-sig");
  EXPECT_EQ(meta["data"], "2026-12-20");
  EXPECT_EQ(meta["liczba"], 2);
  EXPECT_EQ(meta["unikalne_konta"], 1);
  EXPECT_EQ(meta["licznik"].dump(),
            R"({"zapytania":1,"checki":2,"konta":3,"z_cache":4,"limit_wyczerpany":false})");
  // The time comes from the clock, so only its form can be checked.
  EXPECT_TRUE(std::regex_match(meta["czas"].get<std::string>(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")));
  EXPECT_EQ(meta["demo"], false);
  // The percentage must be written as an integer, not as 100.0 or a fraction.
  EXPECT_TRUE(j["przelewy"][0]["wynik"].is_number_integer());
}

// A quote typed before a payee name merges lines 3 to 6 of the example into one
// transfer: the run still reads the file, and says where in meta's last member.
TEST(WeryfikujOstrzezenia, StrayQuoteIsReportedAtTheEndOfMeta) {
  const nlohmann::ordered_json j = wynik_json(
      weryfikuj(test::wczytaj_plik(test::fixture("readers/przelewy-otwarty-cudzyslow.csv")),
                {"przelewy.csv", PROG_ZGODNY, "2026-12-20", false, WATKI}, nullptr, operacje_demo())
          .wartosc());
  const nlohmann::ordered_json& meta = j["meta"];
  EXPECT_EQ(meta["liczba"], 5);
  ASSERT_TRUE(meta.contains("ostrzezenia"));
  // back() is the last member, so this fails if anything is added to meta after the warnings.
  EXPECT_EQ(meta.back(), meta["ostrzezenia"]);
  EXPECT_EQ(meta["ostrzezenia"], nlohmann::ordered_json::array(
                                     {"Wiersze 3–6: pole w cudzysłowie obejmuje kilka wierszy – sprawdź, "
                                      "czy cudzysłów jest domknięty."}));
  // The example itself has no warning, so its document has no such member.
  const nlohmann::ordered_json bez = wynik_json(
      weryfikuj(test::wczytaj_plik(std::string(WIRA_SOURCE_DIR) + "/examples/przelewy-z-naglowkiem.csv"),
                {"przelewy.csv", PROG_ZGODNY, "2026-12-20", false, WATKI}, nullptr, operacje_demo())
          .wartosc());
  EXPECT_FALSE(bez["meta"].contains("ostrzezenia"));
}

// Excel's "Unicode text" export of the example: UTF-16LE with its mark, tabs
// between cells. The run gives the same transfers as for the example itself.
TEST(WeryfikujUtf16, ExcelUnicodeTextGivesTheExamplesTransfers) {
  const auto uruchom_plik = [](const std::string& sciezka) {
    return wynik_json(weryfikuj(test::wczytaj_plik(sciezka),
                                {"przelewy", PROG_ZGODNY, "2026-12-20", false, WATKI}, nullptr,
                                operacje_demo())
                          .wartosc());
  };
  const nlohmann::ordered_json utf16 = uruchom_plik(test::fixture("readers/przelewy-unicode-excel.txt"));
  const nlohmann::ordered_json utf8 =
      uruchom_plik(std::string(WIRA_SOURCE_DIR) + "/examples/przelewy-z-naglowkiem.csv");
  EXPECT_EQ(utf16["meta"]["kodowanie"], "UTF-16LE");
  EXPECT_EQ(utf16["meta"]["liczba"], 8);
  EXPECT_EQ(utf16["przelewy"], utf8["przelewy"]);
  EXPECT_EQ(utf16["podsumowanie"], utf8["podsumowanie"]);
}

TEST(WeryfikujPlikNieTekstowy, IsRefusedBeforeAnyRegisterQuery) {
  StubRejestru stub;
  std::vector<std::pair<std::string, int>> kroki;
  const Postep postep = [&](const std::string& k, int p) { kroki.emplace_back(k, p); };
  // The length is given because the bytes include zeros; without it the string would end at the
  // first one.
  const std::string xlsx = std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml";
  const Wynik<WynikWeryfikacji> w =
      weryfikuj(xlsx, {"przelewy.xlsx", PROG_ZGODNY, "2026-12-20", true, WATKI}, postep, stub.operacje());
  ASSERT_FALSE(w.ok()) << "an xlsx file was read";
  EXPECT_EQ(w.blad(),
            "To nie jest plik z przelewami, tylko arkusz Excela (.xlsx) lub inne archiwum ZIP – zapisz go "
            "jako CSV rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.");
  // The refusal comes in the reading step, before the checksum step at 20 and before any search.
  EXPECT_THAT(kroki, ElementsAre(std::make_pair(std::string("Czytam plik"), 5)));
  EXPECT_THAT(stub.wyszukiwania, IsEmpty());
}

// An answer of the wrong shape from the register (its parser throws) fails
// the run with the register's text; it does not leave the run as an exception.
TEST(WeryfikujZlaOdpowiedz, FailsTheRunWithTheRegistersText) {
  StubRejestru stub;
  OperacjeRejestru o = stub.operacje();
  // The body only throws, so without the written return type the lambda would return void and
  // could not serve as the search operation.
  o.pobierz_wlascicieli = [](const std::vector<std::string>&, const std::string&,
                             const Postep&) -> WynikWyszukiwania {
    throw std::runtime_error("nieprawidłowa odpowiedź Białej Listy: brak result");
  };
  const Wynik<WynikWeryfikacji> w =
      weryfikuj(plik({{"a", test::KONTO_1, ""}}), {"x", PROG_ZGODNY, "2026-12-20", false, WATKI}, nullptr, o);
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.blad(), "nieprawidłowa odpowiedź Białej Listy: brak result");
  // The ordinary kind matters to callers that tell failures apart by kind: a malformed answer must
  // not look like a used-up daily limit.
  EXPECT_EQ(w.rodzaj(), RodzajBledu::zwykly);
}

}  // namespace
}  // namespace wira

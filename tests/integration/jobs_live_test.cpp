// Verification jobs end to end in live mode: the real executable against the
// fake HTTPS register (WIRA_API_URL, SSL_CERT_FILE). The requests as sent, the
// register's request ids, the counters in meta and ping, a quota error in the
// middle of a search, NIP checks with their pauses, and malformed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "rules/nrb.h"
#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/konta_testowe.h"
#include "support/program.h"
#include "support/program_na_zywo.h"

namespace wira::test {
namespace {

using json = nlohmann::json;
using Zegar = std::chrono::steady_clock;

// As text the accounts sort as KONTO_MODRE (05), KONTO_ABC (38), KONTO_PUSTE (74), which is the
// order the search paths below expect, whatever the order of rows in a file.
const std::string KONTO_ABC = "38101010100000001234567890";
const std::string KONTO_MODRE = "05102030400000009876543210";
const std::string KONTO_PUSTE = "74116022020000000155667788";  // on the list, no subjects
// Differs from KONTO_ABC in the last digit only; the leading 38 fits that account and so cannot
// fit this one.
const std::string KONTO_ZLE = "38101010100000001234567891";    // wrong check digits

const std::string USER_AGENT = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0";
const std::string TEKST_LIMITU = "wyczerpany dzienny limit zapytan do wykazu MF";

// (Lists are built with json::array: a one-element braced list is not an array under every compiler.)
json podmiot(const std::string& nazwa, const std::string& nip) {
  // Members the program does not read are there to be ignored.
  return {{"name", nazwa},
          {"nip", nip},
          {"statusVat", "Czynny"},
          {"regon", "012345678"},
          {"krs", nullptr},
          {"accountNumbers", json::array()},
          {"hasVirtualAccounts", false}};
}

// The fields go into the CSV as they stand, so an empty nip gives an empty last column and a nip
// with dashes reaches the program with them.
struct Wiersz {
  std::string nazwa, nrb, nip;
};

// A row's position gives its amount and title: the second row ends in ";2,00;FV 2;" and its nip.
// Nothing is quoted, so a field must not contain a semicolon or a line break.
std::string plik_csv(const std::vector<Wiersz>& wiersze) {
  std::string t = "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\n";
  for (std::size_t i = 0; i < wiersze.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    t += wiersze[i].nazwa + ";" + wiersze[i].nrb + ";" + n + ",00;FV " + n + ";" + wiersze[i].nip + "\r\n";
  }
  return t;
}

// lp, status, wynik, request_id, nip_check and zrodlo_statusu of each transfer, in the result's order.
std::vector<std::string> skrot(const nlohmann::ordered_json& wynik) {
  // Empty fields keep their separators: "req-1  nazwa" has two spaces because nip_check is empty,
  // and "0   nazwa" has three because request_id is empty too.
  std::vector<std::string> w;
  for (const auto& p : wynik["przelewy"])
    w.push_back(std::to_string(p["lp"].get<int>()) + " " + p["status"].get<std::string>() + " " +
                std::to_string(p["wynik"].get<int>()) + " " + p["request_id"].get<std::string>() + " " +
                p["nip_check"].get<std::string>() + " " + p["zrodlo_statusu"].get<std::string>());
  return w;
}

// Builds the expected counters as text. ordered_json keeps the members in the order written here,
// so comparing the dumps checks the order of the members as well as their values.
std::string licznik(int zapytania, int checki, int konta, int z_cache, bool limit) {
  return nlohmann::ordered_json{{"zapytania", zapytania},
                                {"checki", checki},
                                {"konta", konta},
                                {"z_cache", z_cache},
                                {"limit_wyczerpany", limit}}
      .dump();
}

// Floating-point seconds, so that a pause of 0.5 s is not cut to a whole number before it is
// compared.
double sekundy(Zegar::duration d) { return std::chrono::duration<double>(d).count(); }

// GoogleTest builds a new fixture for each test, so every test has its own register, program and
// client, and its expected counters start from zero.
class JobsLive : public ::testing::Test {
 protected:
  // The register has its answers attached before the program starts with settings made from it.
  // KONTO_PUSTE is given no subjects here. A failed ASSERT in SetUp keeps the test body from
  // running without a client.
  void SetUp() override {
    wykaz_.podmioty(KONTO_ABC,
                    json::array({podmiot("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", "5250001121")}));
    // The blanks around this name are deliberate: the first test expects the result to show it
    // without them.
    wykaz_.podmioty(
        KONTO_MODRE,
        json::array({podmiot("  PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE MODRE WRZOSY ", "7777777777")}));
    wykaz_.podlacz(rejestr_);
    program_ = std::make_unique<Program>(ustawienia_na_zywo(rejestr_));
    klient_ = uruchom_z_klientem(*program_);
    ASSERT_TRUE(klient_);
  }

  // Runs the file to its final record, which must be "gotowe"; gives the result document.
  nlohmann::ordered_json wynik(const std::string& plik, const std::string& data, bool nip_check,
                               Przebieg* przebieg = nullptr) {
    const Przebieg p = klient_->czekaj(klient_->start(
        {{"data_b64", base64(plik)}, {"filename", "live.csv"}, {"data", data}, {"nip_check", nip_check}}));
    // Copied before the checks, so the caller has the steps and the end time even when the job did
    // not finish as expected.
    if (przebieg) *przebieg = p;
    // With exceptions off, unreadable text gives a discarded value, for which is_object() is
    // false; the test then fails with the record printed instead of throwing. EXPECT is used
    // because ASSERT cannot return from a function that gives a value.
    const auto j = nlohmann::ordered_json::parse(p.koncowy, nullptr, false);
    EXPECT_TRUE(j.is_object() && j["stan"] == "gotowe") << p.koncowy;
    return j.is_object() ? j["wynik"] : nlohmann::ordered_json();
  }

  std::string licznik_pingu() { return klient_->ping()["licznik"].dump(); }

  WykazTestowy wykaz_;  // outlives the fake register, whose threads call it
  FalszywyRejestr rejestr_;
  // Members are destroyed in reverse order: first the client, then the program, then the register
  // the program talks to.
  std::unique_ptr<Program> program_;
  std::unique_ptr<KlientZadan> klient_;
};

TEST_F(JobsLive, RunAsksTheRegisterOnceAndReportsItsRequestIdsAndCounters) {
  // Holding back the search answer gives the step expected below time to be current while the job
  // is being followed.
  wykaz_.zwloka_wyszukiwania(std::chrono::milliseconds(200));
  // Five rows but three accounts to ask about: row 4 repeats the account of row 1 and row 5 fails
  // the check digits. Hence 3 in unikalne_konta and in the counter of accounts.
  const std::string plik = plik_csv({{"ABC Sp. z o.o.", KONTO_ABC, ""},
                                     {"Modre Wrzosy", KONTO_MODRE, ""},
                                     {"Hurtownia Pod Lipą", KONTO_PUSTE, ""},
                                     {"ABC Sp. z o.o.", KONTO_ABC, ""},
                                     {"Piekarnia", KONTO_ZLE, ""}});
  Przebieg p;
  const auto w = wynik(plik, "2026-12-20", false, &p);
  EXPECT_TRUE(std::find(p.kroki.begin(), p.kroki.end(),
                        std::pair<std::string, int>("Pytam Białą Listę (paczka 1 z 1)", 90)) !=
              p.kroki.end());

  // One search with the distinct valid accounts in ascending order, the date, our two headers.
  const auto zapytania = rejestr_.zapytania();
  ASSERT_EQ(zapytania.size(), 1u);
  const ZapytanieRejestru& z = zapytania[0];
  EXPECT_EQ(z.metoda, "GET");
  EXPECT_EQ(z.wersja, "HTTP/1.1");
  EXPECT_EQ(z.sciezka, "/api/search/bank-accounts/" + KONTO_MODRE + "," + KONTO_ABC + "," + KONTO_PUSTE);
  EXPECT_EQ(z.query, "date=2026-12-20");
  EXPECT_EQ(z.naglowek("Accept"), "application/json");
  EXPECT_EQ(z.naglowek("User-Agent"), USER_AGENT);
  EXPECT_EQ(z.naglowek("Host"), "127.0.0.1:" + std::to_string(rejestr_.port()));
  // Comparing the whole set of names also fails on an extra header, which the separate checks of
  // values above would miss.
  std::set<std::string> nazwy;
  for (const auto& [n, v] : z.naglowki) nazwy.insert(n);
  EXPECT_EQ(nazwy, (std::set<std::string>{"Host", "User-Agent", "Accept"}));

  // The result is grouped by status and runs by lp within a status, so indexes into przelewy are
  // not file positions: [2] is row 1 and [3] is row 2, the MODRE transfer.
  EXPECT_EQ(skrot(w), (std::vector<std::string>{
                          "5 BLEDNY_NRB 0   nazwa",
                          "3 BRAK_W_WYKAZIE 0 req-1  nazwa",
                          "1 ZGODNY 100 req-1  nazwa",
                          "2 ZGODNY 100 req-1  nazwa",
                          "4 ZGODNY 100 req-1  nazwa",
                      }));
  EXPECT_EQ(w["przelewy"][3]["wykaz_nazwa"], "PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE MODRE WRZOSY");  // trimmed
  EXPECT_EQ(w["meta"]["unikalne_konta"], 3);
  EXPECT_TRUE(w["meta"]["blad_api"].is_null());
  EXPECT_EQ(w["meta"]["demo"], false);
  EXPECT_EQ(w["meta"]["licznik"].dump(), licznik(1, 0, 3, 0, false));
  EXPECT_EQ(klient_->ping()["demo"], false);
  EXPECT_EQ(licznik_pingu(), licznik(1, 0, 3, 0, false));

  // The same date again: every account from the cache, with the first request's id.
  const auto ponownie = wynik(plik, "2026-12-20", false);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 1u);
  EXPECT_EQ(skrot(ponownie), skrot(w));
  // z_cache grows by the three distinct accounts, not by the file's rows, while the counters of
  // requests and asked accounts stay as they were.
  EXPECT_EQ(ponownie["meta"]["licznik"].dump(), licznik(1, 0, 3, 3, false));
  // Another date is another question.
  const auto inny_dzien = wynik(plik, "2026-12-21", false);
  ASSERT_EQ(rejestr_.liczba_zapytan(), 2u);
  EXPECT_EQ(rejestr_.zapytania()[1].query, "date=2026-12-21");
  EXPECT_EQ(inny_dzien["przelewy"][2]["request_id"], "req-2");
  // The counters run on across jobs: 3 + 3 accounts asked in two searches, with the 3 cache hits
  // of the second run still included.
  EXPECT_EQ(licznik_pingu(), licznik(2, 0, 6, 3, false));
}

TEST_F(JobsLive, QuotaErrorInTheMiddleOfASearchLeavesTheRestUnverified) {
  std::vector<Wiersz> wiersze;
  std::vector<std::string> posortowane;
  // 65 accounts make batches of 30, 30 and 5, so a limit after the first search strikes in the
  // middle one.
  for (int i = 1; i <= 65; ++i) {
    const std::string k = konto_testowe(i), nazwa = "HURTOWNIA NUMER " + std::to_string(i);
    // An account with wrong check digits would be left out of the search and shift the limits of
    // the batches.
    ASSERT_TRUE(nrb_poprawny(k)) << k;
    wykaz_.podmioty(k, json::array({podmiot(nazwa, "")}));
    wiersze.push_back({nazwa, k, ""});
    posortowane.push_back(k);
  }
  // Batches are cut from the sorted accounts, not from the file's order, so the rows verified by
  // the first batch have to be worked out from this list.
  std::sort(posortowane.begin(), posortowane.end());
  const std::set<std::string> pierwsza_paczka(posortowane.begin(), posortowane.begin() + 30);
  wykaz_.limit_wyszukiwan_po(1);

  Przebieg p;
  const auto w = wynik(plik_csv(wiersze), "2026-12-20", false, &p);
  const auto zapytania = rejestr_.zapytania();
  ASSERT_EQ(zapytania.size(), 2u);  // the third batch is never sent
  // Gives the expected path for `ile` accounts from index `od`; sciezka(30, 30) joins entries 30
  // to 59 with commas.
  auto sciezka = [&](std::size_t od, std::size_t ile) {
    std::string s = "/api/search/bank-accounts/";
    for (std::size_t i = od; i < od + ile; ++i) s += (i > od ? "," : "") + posortowane[i];
    return s;
  };
  EXPECT_EQ(zapytania[0].sciezka, sciezka(0, 30));
  EXPECT_EQ(zapytania[1].sciezka, sciezka(30, 30));
  const auto czasy = wykaz_.czasy("/api/search/");
  ASSERT_EQ(czasy.size(), 2u);
  // Only a lower bound on the pause between batches, so a slow machine cannot fail it.
  EXPECT_GE(sekundy(czasy[1] - czasy[0]), 0.5);
  const auto widziany = [&](const std::string& krok, int procent) {
    return std::find(p.kroki.begin(), p.kroki.end(), std::pair(krok, procent)) != p.kroki.end();
  };
  EXPECT_TRUE(widziany("Pytam Białą Listę (paczka 1 z 3)", 56));
  EXPECT_TRUE(widziany("Pytam Białą Listę (paczka 2 z 3)", 73));
  // The percentages fit 40 + 50 * k / 3 in whole numbers: 56, 73 and 90. The last must not appear,
  // since the job stops asking after the second batch.
  EXPECT_FALSE(widziany("Pytam Białą Listę (paczka 3 z 3)", 90));

  EXPECT_EQ(w["meta"]["blad_api"], TEKST_LIMITU);
  // Two requests reached the register, but the one refused for the quota adds neither a search nor
  // its 30 accounts.
  EXPECT_EQ(w["meta"]["licznik"].dump(), licznik(1, 0, 30, 0, true));
  EXPECT_EQ(licznik_pingu(), licznik(1, 0, 30, 0, true));
  // Counted in the order of first occurrence in the file.
  EXPECT_EQ(w["podsumowanie"].dump(), pierwsza_paczka.count(konto_testowe(1))
                                          ? R"({"ZGODNY":30,"NIEZWERYFIKOWANY":35})"
                                          : R"({"NIEZWERYFIKOWANY":35,"ZGODNY":30})");
  for (const auto& t : w["przelewy"]) {
    const bool znaleziony = pierwsza_paczka.count(t["nrb"].get<std::string>()) > 0;
    EXPECT_EQ(t["status"], znaleziony ? "ZGODNY" : "NIEZWERYFIKOWANY") << t.dump();
    EXPECT_EQ(t["request_id"], znaleziony ? "req-1" : "") << t.dump();
  }

  // The flag is only reported: the next run still asks, and the flag stays set.
  wykaz_.limit_wyszukiwan_po(INT_MAX);
  // The 30 accounts found before come from the cache and the other 35 go out in two searches. That
  // makes 2 + 2 requests at the register, but 1 + 2 in the counter, which left out the refused
  // one.
  const auto dalej = wynik(plik_csv(wiersze), "2026-12-20", false);
  EXPECT_EQ(rejestr_.liczba_zapytan(), 4u);  // 30 + 5 accounts that were not cached
  EXPECT_TRUE(dalej["meta"]["blad_api"].is_null());
  EXPECT_EQ(dalej["podsumowanie"].dump(), R"({"ZGODNY":65})");
  EXPECT_EQ(dalej["meta"]["licznik"].dump(), licznik(3, 0, 65, 30, true));
}

TEST_F(JobsLive, NipChecksPauseAfterEveryCheckAlsoCachedAndFailedOnes) {
  wykaz_.przypisz("5250001121", KONTO_ABC);
  wykaz_.przypisz("7777777777", KONTO_MODRE);
  const std::string BLAD_NIP = R"({"code": "WL-113", "message": "Nieprawidłowa długość NIP."})";
  // The code and message of this 400 answer are expected in the transfer's nip_check, joined by a
  // space.
  wykaz_.awaria_sprawdzenia("1111111111", OdpowiedzRejestru::json(BLAD_NIP, 400));
  const std::string plik =
      plik_csv({{"ABC Sp. z o.o.", KONTO_ABC, "5250001121"},
                {"ABC Sp. z o.o.", KONTO_ABC, "525-000-11-21"},  // the same check, cached
                {"P.H.U. Modre Wrzosy", KONTO_MODRE, "1234563218"},
                {"Hurtownia Pod Lipą", KONTO_PUSTE, "1111111111"},
                {"Wrzosy Modre", KONTO_MODRE, "7777777777"},
                {"Piekarnia", KONTO_ZLE, "5213000000"}});
  Przebieg p;
  const auto w = wynik(plik, "2026-12-20", true, &p);

  const auto zapytania = rejestr_.zapytania();
  // Six rows give four checks: row 2 is row 1 again once its dashes are dropped, and row 6 has an
  // invalid account, so its NIP is not sent.
  ASSERT_EQ(zapytania.size(), 5u);  // one search, four checks
  const std::vector<std::pair<std::string, std::string>> SPRAWDZONE = {{"5250001121", KONTO_ABC},
                                                                       {"1234563218", KONTO_MODRE},
                                                                       {"1111111111", KONTO_PUSTE},
                                                                       {"7777777777", KONTO_MODRE}};
  // Index 0 holds the search, hence i + 1; the checks follow in file order.
  for (std::size_t i = 0; i < SPRAWDZONE.size(); ++i) {
    const ZapytanieRejestru& z = zapytania[i + 1];
    EXPECT_EQ(z.sciezka, "/api/check/nip/" + SPRAWDZONE[i].first + "/bank-account/" + SPRAWDZONE[i].second);
    EXPECT_EQ(z.query, "date=2026-12-20");
    EXPECT_EQ(z.naglowek("Accept"), "application/json");
    EXPECT_EQ(z.naglowek("User-Agent"), USER_AGENT);
  }
  // 0.5 s after every check: two of them (the cached one) between the first two requests.
  const auto czasy = wykaz_.czasy("/api/check/");
  ASSERT_EQ(czasy.size(), 4u);
  // The pause after row 1 and the one after the cached row 2 add up: 0.5 + 0.5 = 1.0 s.
  EXPECT_GE(sekundy(czasy[1] - czasy[0]), 1.0);
  EXPECT_GE(sekundy(czasy[2] - czasy[1]), 0.5);
  EXPECT_GE(sekundy(czasy[3] - czasy[2]), 0.5);  // after the failed check
  EXPECT_GE(sekundy(p.koniec - czasy[3]), 0.5);  // and after the last one

  // The register's answer outweighs the name: row 3 scores 100 yet NIE makes it NIEZGODNY, and row
  // 5 scores 50 yet TAK makes it ZGODNY. The failed check in row 4 decides nothing, so its status
  // still comes from the search and its source stays nazwa.
  EXPECT_EQ(skrot(w), (std::vector<std::string>{
                          "3 NIEZGODNY 100 req-1 NIE nip_check",
                          "6 BLEDNY_NRB 0   nazwa",
                          "4 BRAK_W_WYKAZIE 0 req-1 WL-113 Nieprawidłowa długość NIP. nazwa",
                          "1 ZGODNY 100 req-1 TAK nip_check",
                          "2 ZGODNY 100 req-1 TAK nip_check",
                          "5 ZGODNY 50 req-1 TAK nip_check",
                      }));
  EXPECT_TRUE(w["meta"]["blad_api"].is_null());  // a failed check is not a search error
  // Four checks were sent but 3 are counted, as the failed one is left out. The 1 in z_cache is
  // the repeated check of row 2, so cached checks share that counter with cached accounts.
  EXPECT_EQ(w["meta"]["licznik"].dump(), licznik(1, 3, 3, 1, false));
  EXPECT_EQ(licznik_pingu(), licznik(1, 3, 3, 1, false));
}

// A type-110 order to `konto` with the given title and classification (UTF-8 text).
std::string zlecenie(const std::string& konto, const std::string& tytul, const std::string& klasyfikacja) {
  // The arguments are put between quotes unescaped, so they must contain no quotation mark. Each
  // order ends its own line, which lets the calls be joined into one file.
  return "110,20261221,2460000,10101010,0,\"74000000000000000000000001\",\"" + konto +
         "\",\"NASZA FIRMA SP. Z O.O.\",\"ABC SP. Z O.O.|UL. KRÓTKA 2|00-950 WARSZAWA\",0,10101010,\"" +
         tytul + "\",\"\",\"\",\"" + klasyfikacja + "\"\r\n";
}

TEST_F(JobsLive, SplitPaymentOrdersOfAnElixirFileAreCheckedWithTheNipOfTheirTitle) {
  wykaz_.przypisz("5250001121", KONTO_ABC);
  // Four cases: a NIP broken by dashes and a line separator, one with the PL prefix, a foreign
  // number, and a valid NIP in an order classified 51 instead of 53. Only the first two lead to a
  // check.
  const std::string plik = zlecenie(KONTO_ABC, "/VAT/4600,00/IDC/525-000-11|-21/INV/FV 1/TXT/", "53") +
                           zlecenie(KONTO_PUSTE, "/VAT/4600,00/IDC/PL1234563218/INV/FV 2/TXT/", "53") +
                           zlecenie(KONTO_ABC, "/VAT/4600,00/IDC/DE123456789/INV/FV 3/TXT/", "53") +
                           zlecenie(KONTO_ABC, "/VAT/4600,00/IDC/7777777777/INV/FV 4/TXT/", "51");
  const auto w = wynik(plik, "2026-12-21", true);

  const auto zapytania = rejestr_.zapytania();
  ASSERT_EQ(zapytania.size(), 3u);  // one search, a check for each valid IDC of a split payment
  EXPECT_EQ(zapytania[1].cel, "/api/check/nip/5250001121/bank-account/" + KONTO_ABC + "?date=2026-12-21");
  EXPECT_EQ(zapytania[2].cel, "/api/check/nip/1234563218/bank-account/" + KONTO_PUSTE + "?date=2026-12-21");
  // Row 2 has an account without subjects, which is BRAK_W_WYKAZIE when no check answers; here the
  // NIE turns it into NIEZGODNY with a score of 0.
  EXPECT_EQ(skrot(w), (std::vector<std::string>{
                          "2 NIEZGODNY 0 req-1 NIE nip_check",
                          "1 ZGODNY 100 req-1 TAK nip_check",
                          "3 ZGODNY 100 req-1  nazwa",
                          "4 ZGODNY 100 req-1  nazwa",
                      }));
  EXPECT_EQ(w["przelewy"][0]["mpp"], true);
  EXPECT_EQ(w["przelewy"][1]["mpp"], true);
  EXPECT_EQ(w["przelewy"][2]["mpp_idc"], "DE123456789");
  // For a transfer that is not treated as a split payment the member is absent, not false. The
  // foreign number is still reported in mpp_idc.
  EXPECT_FALSE(w["przelewy"][2].contains("mpp"));
  EXPECT_FALSE(w["przelewy"][3].contains("mpp"));
  // Without the split payment classification the IDC in the title is not taken over as the
  // transfer's NIP.
  EXPECT_EQ(w["przelewy"][3]["nip"], "");
  EXPECT_EQ(w["meta"]["licznik"].dump(), licznik(1, 2, 2, 0, false));
}

TEST_F(JobsLive, MalformedAnswersEndTheJobInBladAfterCountingTheRequest) {
  // `blad` holds only the end of the message; the loop puts the common beginning in front of it.
  struct Przypadek {
    std::string body, blad;
  };
  // Each body is valid JSON with one wrong type: an object for the list, a text for a subject, a
  // number for an identifier, and an array for the whole answer.
  const Przypadek PRZYPADKI[] = {
      {R"({"result": {"entries": {"identifier": "x"}, "requestId": "r"}})", "entries nie jest listą"},
      {R"({"result": {"entries": [{"identifier": ")" + KONTO_ABC + R"(", "subjects": ["ABC"]}]}})",
       "podmiot nie jest obiektem"},
      {R"({"result": {"entries": [{"identifier": 38101010100000001234567890}]}})",
       "identifier nie jest tekstem"},
      {R"([1, 2])", "odpowiedź nie jest obiektem"},
  };
  const std::string plik = plik_csv({{"ABC Sp. z o.o.", KONTO_ABC, ""}});
  int n = 0;
  for (const Przypadek& c : PRZYPADKI) {
    SCOPED_TRACE(c.body);
    rejestr_.dodaj(OdpowiedzRejestru::json(c.body));
    // Waits on the client directly, because wynik() expects the job to end in "gotowe".
    const std::string koncowy = klient_->czekaj(klient_->start({{"data_b64", base64(plik)}})).koncowy;
    // Compared as raw text, so the spaces after the colons matter too.
    EXPECT_EQ(koncowy,
              R"({"stan": "blad", "blad": "nieprawidłowa odpowiedź Białej Listy: )" + c.blad + "\"}");
    ++n;
    // The account is the same in every round, yet the accounts asked rise with n and z_cache stays
    // 0: a malformed answer is counted but not cached.
    EXPECT_EQ(licznik_pingu(), licznik(n, 0, n, 0, false));  // counted before it was read
  }
  // Four failed jobs must end only themselves, not the program.
  EXPECT_TRUE(program_->proces().dziala());
}

}  // namespace
}  // namespace wira::test

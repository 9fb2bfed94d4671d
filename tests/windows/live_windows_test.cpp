// Live mode of the Windows executable under Wine against the fake HTTPS register
// (its CA in the Wine prefix's root store, a localhost certificate): the headers
// WinHTTP sends, the quota reply, a redirect, a time-out, an untrusted CA, and
// two programs on one data directory whose requests take turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/fake_register.h"
#include "support/konta_testowe.h"
#include "windows/program_windows.h"
#include "windows/wspolne.h"

namespace wira::test {
namespace {

using json = nlohmann::json;

const std::string KONTO = "38101010100000001234567890";
const std::string PLIK = "Odbiorca;Rachunek;Kwota\nABC Sp. z o.o.;" + KONTO + ";100,00\n";

OdpowiedzRejestru znalezione(const std::string& request_id) {
  const json podmiot = {{"name", "ABC SP. Z O.O."}, {"nip", "5250001121"}, {"statusVat", "Czynny"}};
  const json body = {
      {"result",
       {{"entries", json::array({{{"identifier", KONTO}, {"subjects", json::array({podmiot})}}})},
        {"requestId", request_id}}}};
  return OdpowiedzRejestru::json(body.dump());
}

class WindowsLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { zaufaj_w_wine(FalszywyRejestr::plik_ca()); }

  explicit WindowsLive(CertyfikatSerwera c = CertyfikatSerwera::zaufany) : rejestr_(c) {}

  // One job over PLIK; its result document, parsed.
  json sprawdz() {
    ProgramWindows program(
        false, {{"WIRA_API_URL", "https://localhost:" + std::to_string(rejestr_.port()) + "/api"}});
    const unsigned short port = program.uruchom();
    if (port == 0) return {};
    const std::string rekord = wynik_pliku(port, "a.csv", PLIK);
    const json j = json::parse(rekord, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << rekord;
    return j.is_discarded() ? json{} : j["wynik"];
  }

  FalszywyRejestr rejestr_;
};

TEST_F(WindowsLive, SendsExactlyHostAcceptAndUserAgent) {
  rejestr_.dodaj(znalezione("req-1"));
  const json wynik = sprawdz();
  EXPECT_EQ(wynik["meta"]["blad_api"], nullptr);
  EXPECT_EQ(wynik["przelewy"][0]["request_id"], "req-1");
  EXPECT_EQ(wynik["przelewy"][0]["status"], "ZGODNY");
  const auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].metoda, "GET");
  EXPECT_EQ(z[0].wersja, "HTTP/1.1");
  EXPECT_EQ(z[0].sciezka, "/api/search/bank-accounts/" + KONTO);
  EXPECT_EQ(z[0].query, "date=2026-12-20");
  // In WinHTTP's own order.
  auto naglowki = z[0].naglowki;
  std::sort(naglowki.begin(), naglowki.end());
  const std::vector<std::pair<std::string, std::string>> oczekiwane = {
      {"Accept", "application/json"},
      {"Host", "localhost:" + std::to_string(rejestr_.port())},
      {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0"},
  };
  EXPECT_EQ(naglowki, oczekiwane);
}

TEST_F(WindowsLive, QuotaReplySetsTheFlagAndItsText) {
  rejestr_.dodaj(OdpowiedzRejestru::json(R"({"code": "WL-191", "message": "Limit wyczerpany."})", 429));
  const json wynik = sprawdz();
  EXPECT_EQ(wynik["meta"]["blad_api"], "wyczerpany dzienny limit zapytan do wykazu MF");
  EXPECT_EQ(wynik["meta"]["licznik"]["limit_wyczerpany"], true);
  EXPECT_EQ(wynik["przelewy"][0]["status"], "NIEZWERYFIKOWANY");
}

TEST_F(WindowsLive, RedirectIsFollowedByOurOwnCode) {
  rejestr_.dodaj(OdpowiedzRejestru::przekierowanie(302, "/api/inne?x=1"));
  rejestr_.dodaj(znalezione("req-2"));
  const json wynik = sprawdz();
  EXPECT_EQ(wynik["przelewy"][0]["request_id"], "req-2");
  const auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[1].cel, "/api/inne?x=1");
  EXPECT_EQ(rejestr_.liczba_polaczen(), 2u);  // a fresh connection for the redirect too
}

TEST_F(WindowsLive, SilenceOfThirtySecondsEndsTheRequest) {
  auto cisza = znalezione("req-3");
  cisza.opoznienie = std::chrono::seconds(40);
  rejestr_.dodaj(cisza);
  const auto poczatek = std::chrono::steady_clock::now();
  const json wynik = sprawdz();
  const auto trwalo = std::chrono::steady_clock::now() - poczatek;
  const std::string blad =
      wynik["meta"]["blad_api"].is_string() ? wynik["meta"]["blad_api"].get<std::string>() : "";
  EXPECT_EQ(blad.rfind("przekroczony czas oczekiwania, kod ", 0), 0u) << blad;
  EXPECT_GE(trwalo, std::chrono::seconds(29));
  EXPECT_LT(trwalo, std::chrono::seconds(39));
}

// A body above 64 MB fails with the libcurl side's text, whether its length is
// declared (refused before the body) or not (stopped at the limit: the silence
// after it would otherwise end in a time-out).
TEST_F(WindowsLive, AnswerAboveSixtyFourMegabytesFailsWithTheSizeText) {
  const std::size_t LIMIT = std::size_t{64} * 1024 * 1024;
  OdpowiedzRejestru zapowiedziana = OdpowiedzRejestru::json("\"" + std::string(100, 'x') + "\"");
  zapowiedziana.deklarowana_dlugosc = LIMIT + 1;
  zapowiedziana.przerwa_po_bajtach = 100;
  zapowiedziana.przestoj = std::chrono::seconds(60);
  OdpowiedzRejestru bez_dlugosci = OdpowiedzRejestru::json("\"" + std::string(LIMIT - 1, 'x') + "\"");
  bez_dlugosci.bez_dlugosci = true;
  bez_dlugosci.przerwa_po_bajtach = LIMIT + 1;
  bez_dlugosci.przestoj = std::chrono::seconds(60);
  for (auto* o : {&zapowiedziana, &bez_dlugosci}) {
    rejestr_.dodaj(std::move(*o));
    const json wynik = sprawdz();
    EXPECT_EQ(wynik["meta"]["blad_api"], "odpowiedz rejestru jest za duza (ponad 64 MB)")
        << (o == &zapowiedziana ? "declared length" : "no length");
    EXPECT_EQ(wynik["przelewy"][0]["status"], "NIEZWERYFIKOWANY");
  }
}

// Two windows of the program on one data directory: their requests pass one
// gate through its lock file, one at a time and PAUZA_S apart.
TEST_F(WindowsLive, TwoProgramsOnOneDataDirectoryTakeTurnsPausaApart) {
  rejestr_.domyslnie([](const ZapytanieRejestru& z) {
    json wpisy = json::array();
    for (const std::string& k : z.konta_wyszukiwania()) {
      const json podmiot = {{"name", "ABC SP. Z O.O."}, {"nip", "5250001121"}, {"statusVat", "Czynny"}};
      wpisy.push_back({{"identifier", k}, {"subjects", json::array({podmiot})}});
    }
    OdpowiedzRejestru o =
        OdpowiedzRejestru::json(json{{"result", {{"entries", wpisy}, {"requestId", "r"}}}}.dump());
    o.opoznienie = std::chrono::milliseconds(100);  // long enough to overlap if nothing held them apart
    return o;
  });
  const std::map<std::string, std::string> env = {
      {"WIRA_API_URL", "https://localhost:" + std::to_string(rejestr_.port()) + "/api"}};
  ProgramWindows pierwszy(false, env), drugi(false, env);
  drugi.na_danych(pierwszy);
  const unsigned short port_pierwszego = pierwszy.uruchom();
  ASSERT_NE(port_pierwszego, 0);
  std::filesystem::remove(pierwszy.log());  // the second's line, not the first's
  const unsigned short port_drugiego = drugi.uruchom();
  ASSERT_NE(port_drugiego, 0);

  // Two jobs in each, all started before any ends, each with an account of its own.
  std::vector<std::pair<unsigned short, std::string>> zadania;
  for (int j = 0; j < 4; ++j) {
    const std::string konto = konto_testowe(700 + j);
    const unsigned short port = j % 2 ? port_drugiego : port_pierwszego;
    zadania.emplace_back(
        port, rozpocznij(port, "a.csv", "Odbiorca;Rachunek;Kwota\nABC Sp. z o.o.;" + konto + ";1,00\n"));
  }
  for (const auto& [port, id] : zadania) {
    const json j = json::parse(wynik_zadania(port, id), nullptr, false);
    ASSERT_TRUE(j.is_object()) << id;
    EXPECT_EQ(j["wynik"]["przelewy"][0]["status"], "ZGODNY") << id;
  }
  auto z = rejestr_.zapytania();
  ASSERT_EQ(z.size(), 4u);
  std::sort(z.begin(), z.end(), [](const auto& a, const auto& b) { return a.przybycie < b.przybycie; });
  for (std::size_t i = 1; i < z.size(); ++i) {
    ASSERT_TRUE(z[i - 1].odeslanie.has_value());
    EXPECT_GE(std::chrono::duration<double>(z[i].przybycie - *z[i - 1].odeslanie).count(), 0.49)
        << "between request " << i - 1 << " and " << i;
  }
}

class WindowsLiveNieznaneCa : public WindowsLive {
 protected:
  WindowsLiveNieznaneCa() : WindowsLive(CertyfikatSerwera::nieznane_ca) {}
};

TEST_F(WindowsLiveNieznaneCa, CertificateOfAnUntrustedCaIsRefused) {
  const json wynik = sprawdz();
  const std::string blad =
      wynik["meta"]["blad_api"].is_string() ? wynik["meta"]["blad_api"].get<std::string>() : "";
  EXPECT_EQ(blad.rfind("brak polaczenia z localhost (", 0), 0u) << blad;
  EXPECT_EQ(rejestr_.liczba_zapytan(), 0u);
}

}  // namespace
}  // namespace wira::test

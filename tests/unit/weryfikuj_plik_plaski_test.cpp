// The verification run with the flat file answering NIP checks first: a
// confirmed pair gets "TAK" with no register request and no pause, a miss or a
// pair the file left unchecked goes to the register as before (the latter with
// one warning), and the members appear only when the file answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/nazwy.h"
#include "engine/weryfikuj.h"
#include "json_tekst.h"
#include "register/bledy_api.h"
#include "support/konta_testowe.h"

namespace wira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Stub {
  std::map<std::pair<std::string, std::string>, bool> w_pliku;  // pairs the flat file confirms
  std::set<std::pair<std::string, std::string>> poza_budzetem;  // pairs it leaves unchecked
  bool dzien_jest = true;
  std::vector<std::pair<std::string, std::string>> sprawdzenia, zapytania_pliku;
  std::vector<std::string> daty_pliku;
  int pauzy = 0;
  bool limit = false;  // the register refuses every check for the daily limit

  OperacjeRejestru operacje() {
    OperacjeRejestru o;
    o.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string&, const Postep&) {
      WynikWyszukiwania w;
      for (const std::string& n : nrby) w.rekordy[n] = RekordWykazu{{{"BOREK", "1", "Czynny"}}, "R"};
      return w;
    };
    o.sprawdz_nip_konto = [this](const std::string& nip, const std::string& nrb, const std::string&) {
      sprawdzenia.emplace_back(nip, nrb);
      if (limit) return WynikSprawdzenia(blad(TEKST_LIMITU, RodzajBledu::limit_dzienny));
      return WynikSprawdzenia(std::string("NIE"));
    };
    o.pauza = [this](double) { ++pauzy; };
    o.licznik = [] { return StanLicznika{}; };
    o.potwierdz_lokalnie = [this](const std::vector<std::pair<std::string, std::string>>& pary,
                                  const std::string& dzien) -> std::optional<PotwierdzeniaLokalne> {
      daty_pliku.push_back(dzien);
      zapytania_pliku.insert(zapytania_pliku.end(), pary.begin(), pary.end());
      if (!dzien_jest) return std::nullopt;
      PotwierdzeniaLokalne p{"2026-12-20", std::string(128, 'e'), {}};
      for (const auto& para : pary)
        p.werdykty.push_back(w_pliku.contains(para)         ? WerdyktLokalny::jest
                             : poza_budzetem.contains(para) ? WerdyktLokalny::bez_odpowiedzi
                                                            : WerdyktLokalny::nie_ma);
      return p;
    };
    return o;
  }
};

constexpr std::size_t WATKI = 4;  // the run's parallel steps on more than one thread

WynikWeryfikacji uruchom(Stub& stub, const std::string& csv, bool nip_check = true) {
  return weryfikuj(csv, {"t.csv", PROG_ZGODNY, "2026-12-20", nip_check, WATKI}, Postep{}, stub.operacje())
      .wartosc();
}

TEST(WeryfikujPlikPlaski, ConfirmedPairsSkipTheRegisterAndMissesFallBack) {
  Stub stub;
  stub.w_pliku[{"1111111111", test::KONTO_1}] = true;
  // Borek scores 1.0 against BOREK; the third row is not checked at all (no NIP).
  const WynikWeryfikacji w =
      uruchom(stub, "Borek;" + test::KONTO_1 + ";1,00;;1111111111\nBorek;" + test::KONTO_2 +
                        ";1,00;;2222222222\nBorek;" + test::KONTO_2 + ";1,00;;\n");
  EXPECT_THAT(stub.zapytania_pliku, ElementsAre(std::pair(std::string("1111111111"), test::KONTO_1),
                                                std::pair(std::string("2222222222"), test::KONTO_2)));
  EXPECT_THAT(stub.daty_pliku, ElementsAre("2026-12-20"));
  EXPECT_THAT(stub.sprawdzenia, ElementsAre(std::pair(std::string("2222222222"), test::KONTO_2)));
  EXPECT_EQ(stub.pauzy, 1);  // after the register's check only

  std::map<int, const Przelew*> po_lp;
  for (const Przelew& p : w.przelewy) po_lp[p.lp] = &p;
  EXPECT_EQ(po_lp[1]->nip_check, "TAK");
  EXPECT_EQ(po_lp[1]->rzadkie->plik_plaski, "2026-12-20");
  EXPECT_EQ(po_lp[1]->status, "ZGODNY");
  EXPECT_EQ(po_lp[1]->zrodlo_statusu, "nip_check");
  EXPECT_EQ(po_lp[2]->nip_check, "NIE");
  EXPECT_EQ(po_lp[2]->rzadkie->plik_plaski, "");
  EXPECT_EQ(po_lp[2]->status, "NIEZGODNY");
  ASSERT_TRUE(w.meta.plik_plaski);
  EXPECT_EQ(w.meta.plik_plaski->first, "2026-12-20");

  const auto j = wynik_json(w);
  EXPECT_EQ(json_tekst(j["meta"]["plik_plaski"]),
            R"({"data": "2026-12-20", "sha512": ")" + std::string(128, 'e') + "\"}");
  for (const auto& p : j["przelewy"]) EXPECT_EQ(p.contains("plik_plaski"), p["lp"] == 1) << p["lp"];
  EXPECT_FALSE(j["meta"].contains("ostrzezenia"));  // every pair answered: nothing to say
}

// Pairs the file could not check within its limit go to the register like its
// misses; meta says how many (distinct pairs), after the reader's own warnings.
TEST(WeryfikujPlikPlaski, PairsTheFileLeftUncheckedGoToTheRegisterWithAWarning) {
  const std::string dwie =
      "Plik płaski nie sprawdził 2 par NIP–konto w swoim limicie obliczeń na jedno sprawdzenie; o te pary "
      "zapytano rejestr.";
  const std::string trzy =
      "Plik płaski nie sprawdził 3 par NIP–konto w swoim limicie obliczeń na jedno sprawdzenie; o te pary "
      "zapytano rejestr.";
  const std::string jedna =
      "Plik płaski nie sprawdził 1 pary NIP–konto w swoim limicie obliczeń na jedno sprawdzenie; o tę parę "
      "zapytano rejestr.";
  const std::string csv = "Borek;" + test::KONTO_1 + ";1,00;;1111111111\nBorek;" + test::KONTO_2 +
                          ";1,00;;2222222222\n\"Bo\nrek\";" + test::KONTO_1 + ";1,00;;3333333333\nBorek;" +
                          test::KONTO_2 + ";1,00;;2222222222\n";
  const std::pair<std::string, std::string> p1{"1111111111", test::KONTO_1}, p2{"2222222222", test::KONTO_2},
      p3{"3333333333", test::KONTO_1};
  struct Przypadek {
    std::set<std::pair<std::string, std::string>> w_pliku, poza_budzetem;
    std::string ostrzezenie;
    bool plik_plaski;
  } przypadki[] = {
      {{p1}, {p2, p3}, dwie, true},
      {{}, {p1, p2, p3}, trzy, false},  // nothing confirmed: no day in meta, the warning still
      {{p1, p3}, {p2}, jedna, true},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.ostrzezenie);
    Stub stub;
    for (const auto& para : p.w_pliku) stub.w_pliku[para] = true;
    stub.poza_budzetem = p.poza_budzetem;
    const WynikWeryfikacji w = uruchom(stub, csv);
    // Every transfer the file did not confirm is asked, in file order.
    std::vector<std::pair<std::string, std::string>> oczekiwane;
    for (const auto& para : {p1, p2, p3, p2})
      if (!p.w_pliku.contains(para)) oczekiwane.push_back(para);
    EXPECT_EQ(stub.sprawdzenia, oczekiwane);
    ASSERT_EQ(w.meta.ostrzezenia.size(), 2u);
    EXPECT_NE(w.meta.ostrzezenia[0].find("Wiersze 3–4"), std::string::npos) << w.meta.ostrzezenia[0];
    EXPECT_EQ(w.meta.ostrzezenia[1], p.ostrzezenie);
    EXPECT_EQ(w.meta.plik_plaski.has_value(), p.plik_plaski);
    const auto j = wynik_json(w);
    EXPECT_EQ(j["meta"]["ostrzezenia"].back(), p.ostrzezenie);
    for (const auto& t : j["przelewy"]) {
      const std::pair<std::string, std::string> para{t["nip"], t["nrb"]};
      EXPECT_EQ(t["nip_check"], p.w_pliku.contains(para) ? "TAK" : "NIE") << t["lp"];
    }
  }
}

TEST(WeryfikujPlikPlaski, NoMembersWhenTheFileAnsweredNothing) {
  for (bool dzien_jest : {true, false}) {
    SCOPED_TRACE(dzien_jest);
    Stub stub;
    stub.dzien_jest = dzien_jest;
    const WynikWeryfikacji w = uruchom(stub, "Borek;" + test::KONTO_1 + ";1,00;;1111111111\n");
    EXPECT_EQ(stub.sprawdzenia.size(), 1u);
    EXPECT_FALSE(w.meta.plik_plaski);
    const auto j = wynik_json(w);
    EXPECT_FALSE(j["meta"].contains("plik_plaski"));
    EXPECT_FALSE(j["przelewy"][0].contains("plik_plaski"));
  }
}

// The daily limit stops the register's checks for the rest of the run; the flat
// file answers on, before and after it, as it sends nothing.
TEST(WeryfikujPlikPlaski, AnswersOnAfterTheRegistersDailyLimit) {
  Stub stub;
  stub.limit = true;
  stub.w_pliku[{"1111111111", test::KONTO_1}] = true;
  stub.w_pliku[{"4444444444", test::KONTO_1}] = true;
  const WynikWeryfikacji w =
      uruchom(stub, "Borek;" + test::KONTO_2 + ";1,00;;2222222222\nBorek;" + test::KONTO_1 +
                        ";1,00;;1111111111\nBorek;" + test::KONTO_2 + ";1,00;;3333333333\nBorek;" +
                        test::KONTO_1 + ";1,00;;4444444444\n");
  EXPECT_THAT(stub.sprawdzenia, ElementsAre(std::pair(std::string("2222222222"), test::KONTO_2)));
  EXPECT_EQ(stub.pauzy, 1);
  std::map<int, const Przelew*> po_lp;
  for (const Przelew& p : w.przelewy) po_lp[p.lp] = &p;
  for (int lp : {1, 3}) EXPECT_EQ(po_lp[lp]->nip_check, TEKST_LIMITU) << lp;
  for (int lp : {2, 4}) {
    EXPECT_EQ(po_lp[lp]->nip_check, "TAK") << lp;
    EXPECT_EQ(po_lp[lp]->rzadkie->plik_plaski, "2026-12-20") << lp;
  }
}

// Both optional members of meta follow the fixed ones; the reader's warnings stay last.
TEST(WeryfikujPlikPlaski, MetaEndsWithTheFlatFileAndThenTheWarnings) {
  WynikWeryfikacji w;
  const auto nazwy = [&w] {
    std::vector<std::string> n;
    const nlohmann::ordered_json j = wynik_json(w);
    for (const auto& [nazwa, wartosc] : j["meta"].items()) n.push_back(nazwa);
    return n;
  };
  const std::vector<std::string> stale = nazwy();
  EXPECT_EQ(stale.back(), "demo");
  w.meta.ostrzezenia = {"Wiersz 3: uwaga"};
  w.meta.plik_plaski = std::pair(std::string("2026-12-20"), std::string(128, 'e'));
  std::vector<std::string> oczekiwane = stale;
  oczekiwane.insert(oczekiwane.end(), {"plik_plaski", "ostrzezenia"});
  EXPECT_EQ(nazwy(), oczekiwane);
  w.meta.ostrzezenia.clear();
  oczekiwane.pop_back();
  EXPECT_EQ(nazwy(), oczekiwane);
}

TEST(WeryfikujPlikPlaski, NotAskedWithTheNipCheckOff) {
  Stub stub;
  stub.w_pliku[{"1111111111", test::KONTO_1}] = true;
  const WynikWeryfikacji w = uruchom(stub, "Borek;" + test::KONTO_1 + ";1,00;;1111111111\n", false);
  EXPECT_THAT(stub.zapytania_pliku, IsEmpty());
  EXPECT_EQ(w.przelewy[0].nip_check, "");
}

}  // namespace
}  // namespace wira

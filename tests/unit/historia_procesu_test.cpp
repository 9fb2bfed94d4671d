// The process's history reached through the context: the save states a job's
// document goes through, and the job routes finding a finished job there once
// the job table has let it go.
#include "shell/historia_procesu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/czas.h"
#include "engine/weryfikuj.h"
#include "shell/dokument.h"
#include "shell/tabela_zadan.h"
#include "shell/trasy_historii.h"
#include "shell/trasy_zadan.h"
#include "support/konta_testowe.h"
#include "support/kontekst_testowy.h"
#include "support/tekst_wyniku.h"
#include "support/temp_dir.h"

namespace wira::shell {
namespace {

WynikWeryfikacji wynik() {
  WynikWeryfikacji w;
  Przelew p;
  p.lp = 1;
  p.nazwa = "Zakład";
  p.status = "ZGODNY";
  w.przelewy.push_back(p);
  w.podsumowanie = {{"ZGODNY", 1}};
  w.meta.plik = "plik.csv";
  w.meta.liczba = 1;
  w.meta.czas = "2026-12-20T10:00:00";
  return w;
}

class HistoriaProcesu : public ::testing::Test {
 protected:
  void SetUp() override { t_.k.pamiec = &pamiec_; }

  test::KatalogTymczasowy tmp_;
  Rejestr rejestr_{Rejestr::Tryb::demo};
  PamiecProcesu pamiec_{tmp_.sciezka(), rejestr_};
  test::KontekstTestowy t_{{}, tmp_.sciezka()};
};

TEST_F(HistoriaProcesu, SaveStatesGoFromSavingToSavedThroughTheJobsHook) {
  const std::string dokument = test::tekst_wyniku(wynik());
  const ZapisWyniku zapis = pamiec_.zapis_wyniku();
  EXPECT_FALSE(pamiec_.stan_zapisu("0123456789ab").has_value());
  zapis.poczatek("0123456789ab", std::make_shared<const std::string>(rekord_gotowe(wynik())));
  EXPECT_EQ(obsluz_zapis_historii(t_.k, "/api/historia/zapis?id=0123456789ab").tresc(),
            R"({"stan": "zapisywanie"})");
  zapis.zapis("0123456789ab", dokument);
  EXPECT_EQ(obsluz_zapis_historii(t_.k, "/api/historia/zapis?id=0123456789ab").tresc(),
            R"({"stan": "zapisano"})");
  EXPECT_EQ(obsluz_zapis_historii(t_.k, "/api/historia/zapis?id=inny").status, 404);
  EXPECT_EQ(obsluz_wynik_historii(t_.k, "/api/historia/wynik?id=0123456789ab").tresc(), dokument);
}

TEST_F(HistoriaProcesu, AFailedSaveKeepsItsReason) {
  // An id that cannot name a file is refused by the history, and the state says why.
  pamiec_.zacznij_zapis("../x", std::make_shared<const std::string>(rekord_gotowe(wynik())));
  pamiec_.zapisz_w_historii("../x", test::tekst_wyniku(wynik()));
  EXPECT_EQ(pamiec_.stan_zapisu("../x"), R"({"stan": "nie_zapisano", "blad": "niepoprawny identyfikator"})");
  EXPECT_EQ(pamiec_.rekord_z_historii("../x"), std::nullopt);
  EXPECT_EQ(pamiec_.rekord_zakonczony("../x"), nullptr);
  EXPECT_TRUE(pamiec_.lista().empty()) << "a run not saved is no longer listed";
}

// From the start of a save to its end the run is listed, served and found from
// memory, and removing it waits for the save; once saved it is listed once.
TEST_F(HistoriaProcesu, ARunBeingSavedIsListedServedAndFoundFromMemory) {
  const std::string id = "0123456789ab";
  const std::string dokument = test::tekst_wyniku(wynik());
  const auto rekord = std::make_shared<const std::string>(rekord_gotowe(wynik()));
  t_.zadania.dodaj(id);
  t_.zadania.zakoncz(id, "{}");
  for (std::size_t i = 0; i < ZACHOWANE_WYNIKI; ++i) t_.zadania.zakoncz("inny" + std::to_string(i), "{}");
  ASSERT_EQ(t_.zadania.tekst(id), nullptr);  // gone from the table, not yet on disk

  const std::string WPIS = R"({"przebiegi": [{"id": "0123456789ab", "czas": "2026-12-20T10:00:00", )"
                           R"("plik": "plik.csv", "data": "", "liczba": 1, "podsumowanie": {"ZGODNY": 1}, )"
                           R"("demo": false)";
  pamiec_.zacznij_zapis(id, rekord);
  EXPECT_EQ(obsluz_historie(t_.k).tresc(), WPIS + R"(, "zapisywanie": true}]})");
  EXPECT_EQ(obsluz_wynik_historii(t_.k, "/api/historia/wynik?id=" + id).tresc(), dokument);
  const Odpowiedz job = obsluz_job(t_.k, "/api/job?id=" + id);
  EXPECT_EQ(job.status, 200);
  EXPECT_EQ(job.cialo_wspolne, rekord) << "the record itself, not a copy";
  EXPECT_FALSE(std::filesystem::exists(tmp_.sciezka() / "historia" / (id + ".json")));

  std::atomic<bool> usuniety = false;
  std::thread usuwajacy([&] { usuniety = pamiec_.usun(id); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(usuniety) << "removed before its save ended";
  pamiec_.zapisz_w_historii(id, dokument);
  usuwajacy.join();
  EXPECT_TRUE(usuniety);
  EXPECT_EQ(obsluz_historie(t_.k).tresc(), R"({"przebiegi": []})") << "the save did not bring it back";

  // Saved and listed once, without the mark.
  pamiec_.zacznij_zapis(id, rekord);
  pamiec_.zapisz_w_historii(id, dokument);
  EXPECT_EQ(obsluz_historie(t_.k).tresc(), WPIS + "}]}");
  EXPECT_EQ(obsluz_job(t_.k, "/api/job?id=" + id).tresc(), *rekord);
}

TEST_F(HistoriaProcesu, AJobNoLongerInTheTableIsRebuiltFromTheHistory) {
  const std::string dokument = test::tekst_wyniku(wynik());
  pamiec_.zapisz_w_historii("abcdef012345", dokument);
  EXPECT_EQ(pamiec_.rekord_z_historii("abcdef012345"), rekord_gotowe(wynik()));
  EXPECT_EQ(obsluz_job(t_.k, "/api/job?id=abcdef012345").tresc(), rekord_gotowe(wynik()));
  EXPECT_EQ(obsluz_job(t_.k, "/api/job?id=nieznany").tresc(), REKORD_BRAK);
  // Without the context's history the same job is unknown.
  test::KontekstTestowy bez_historii;
  EXPECT_EQ(obsluz_job(bez_historii.k, "/api/job?id=abcdef012345").tresc(), REKORD_BRAK);
  EXPECT_EQ(obsluz_wynik_historii(bez_historii.k, "/api/historia/wynik?id=abcdef012345").status, 404);
}

// The day the live register's answers are kept under: the one given (as from
// WIRA_DZIS at start-up), else today's local date.
TEST(HistoriaProcesuDzien, AnswersAreKeptUnderTheGivenDayElseToday) {
  const struct {
    std::string dzien, plik;
  } przypadki[] = {{"2026-12-20", "2026-12-20.json"}, {"", dzisiaj_lokalnie() + ".json"}};
  for (const auto& p : przypadki) {
    test::KatalogTymczasowy tmp;
    LaczeRejestru lacze;
    lacze.pobierz = [](const std::string&) -> Wynik<nlohmann::json> {
      return nlohmann::json::parse(R"({"result": {"accountAssigned": "NIE"}})");
    };
    lacze.czekaj = [](double) {};
    Rejestr rejestr(Rejestr::Tryb::na_zywo, std::move(lacze));
    PamiecProcesu pamiec(tmp.sciezka(), rejestr, p.dzien);
    EXPECT_EQ(rejestr.operacje().sprawdz_nip_konto("5250001121", test::KONTO_1, "2026-12-01").wartosc(),
              "NIE");
    const std::filesystem::path katalog = tmp.sciezka() / historia::NAZWA_KATALOGU_ODPOWIEDZI;
    EXPECT_TRUE(std::filesystem::exists(katalog / p.plik)) << "day '" << p.dzien << "'";
  }
}

}  // namespace
}  // namespace wira::shell

// Two windows of the program at once: two processes on one data directory (a
// user who started it twice). Their register requests take turns as one gate,
// one at a time and PAUZA_S apart whichever process sends them, and runs they
// save at the same time all stay in the history's index.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/konta_testowe.h"
#include "support/program.h"
#include "support/program_na_zywo.h"

namespace wira::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class DwaProcesy : public ::testing::Test {
 protected:
  // The first program on its own data directory, the second on the first's.
  void uruchom_oba(UstawieniaProgramu u) {
    pierwszy_ = std::make_unique<Program>(u);
    pierwszy_->uruchom();
    ASSERT_NE(pierwszy_->czekaj_na_start(), 0);
    u.srodowisko["LOCALAPPDATA"] = pierwszy_->localappdata().string();
    drugi_ = std::make_unique<Program>(u);
    std::filesystem::remove(pierwszy_->domyslny_log());  // the second's line, not the first's
    drugi_->uruchom();
    ASSERT_NE(drugi_->czekaj_na_start(pierwszy_->domyslny_log()), 0);
    klienci_ = {KlientZadan(pierwszy_->port()), KlientZadan(drugi_->port())};
  }
  std::filesystem::path dane() const { return pierwszy_->localappdata() / "WIRA_Kontrolka"; }

  // Starts `na_proces` jobs in each process, one process after the other, all
  // before any has ended (`body(process, job)`), and waits until every one has
  // been saved; the ids, by process. (A job's own record may have left memory
  // by then, so its save state is what is asked.)
  std::vector<std::vector<std::string>> sprawdz_w_obu(int na_proces,
                                                      const std::function<Json(int, int)>& body) {
    std::vector<std::vector<std::string>> idy(2);
    for (int j = 0; j < na_proces; ++j)
      for (int p = 0; p < 2; ++p) idy[p].push_back(klienci_[p].start(body(p, j)));
    std::vector<std::thread> watki;
    for (int p = 0; p < 2; ++p)
      watki.emplace_back([&, p] {
        for (const std::string& id : idy[p]) czekaj_na_zapis(klienci_[p], id);
      });
    for (auto& w : watki) w.join();
    return idy;
  }

  // Until the job has ended and its save with it (no state yet while it runs).
  static void czekaj_na_zapis(const KlientZadan& k, const std::string& id) {
    const auto koniec = std::chrono::steady_clock::now() + 120s;
    OdpowiedzHttp o;
    while (std::chrono::steady_clock::now() < koniec) {
      o = k.zapytaj(zadanie_get("/api/historia/zapis?id=" + id));
      if (o.status == 200 && o.cialo != R"({"stan": "zapisywanie"})") break;
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(o.cialo, R"({"stan": "zapisano"})") << id;
  }

  std::unique_ptr<Program> pierwszy_, drugi_;
  std::vector<KlientZadan> klienci_;
};

TEST_F(DwaProcesy, RegisterRequestsOfBothTakeTurnsPausaApart) {
  // Every account is on the list under the payee's own name, every pair assigned;
  // each answer takes a while, long enough for requests to overlap if nothing held them apart.
  WykazTestowy wykaz;
  wykaz.kazde_konto_ma_firme();
  wykaz.przypisz_wszystkie();
  wykaz.zwloka(100ms);
  FalszywyRejestr rejestr;
  wykaz.podlacz(rejestr);
  uruchom_oba(ustawienia_na_zywo(rejestr));
  constexpr int NA_PROCES = 3;
  // Accounts of their own per job, so that no answer comes from a cache.
  sprawdz_w_obu(NA_PROCES, [](int p, int j) {
    const std::string nrb = konto_testowe(500 + 10 * p + j);
    const std::string csv = "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\nFIRMA " + nrb + ";" + nrb + ";1,00;FV;" +
                            "10000000" + std::to_string(10 + 10 * p + j) + "\r\n";
    return Json{{"data_b64", base64(csv)}, {"data", "2026-12-20"}, {"nip_check", true}};
  });

  const auto zapytania = rejestr.zapytania();
  ASSERT_EQ(zapytania.size(), 2u * 2 * NA_PROCES);  // a search and a check per job
  oczekuj_odstepow(zapytania, 0.49);
}

TEST_F(DwaProcesy, RunsSavedByBothAtOnceAreAllInTheIndex) {
  UstawieniaProgramu u;  // demo mode
  uruchom_oba(u);
  constexpr int NA_PROCES = 24;
  const std::string plik =
      przeczytaj(std::filesystem::path(WIRA_SOURCE_DIR) / "examples" / "przelewy-z-naglowkiem.csv");
  const auto idy = sprawdz_w_obu(NA_PROCES, [&](int, int) { return Json{{"data_b64", base64(plik)}}; });
  std::set<std::string> oczekiwane;
  for (const auto& z_procesu : idy) oczekiwane.insert(z_procesu.begin(), z_procesu.end());
  ASSERT_EQ(oczekiwane.size(), 2u * NA_PROCES);

  // The index as the processes left it: a listing would repair it.
  const Json indeks = Json::parse(przeczytaj(dane() / "historia" / "indeks.json"), nullptr, false);
  ASSERT_TRUE(indeks.is_object());
  std::set<std::string> w_indeksie;
  for (const Json& e : indeks["przebiegi"]) w_indeksie.insert(e["id"].get<std::string>());
  EXPECT_EQ(w_indeksie, oczekiwane);
  for (const KlientZadan& k : klienci_)
    EXPECT_EQ(Json::parse(k.zapytaj(zadanie_get("/api/historia")).cialo)["przebiegi"].size(), 2u * NA_PROCES);
  // Demo mode asks no register: no gate file.
  EXPECT_FALSE(std::filesystem::exists(dane() / "bramka_rejestru.lock"));
}

}  // namespace
}  // namespace wira::test

// Register pacing through the real executable in live mode: a run stops sending
// NIP checks once the register refuses one for the daily limit, and concurrent
// jobs share one gate, so their requests never overlap and keep PAUZA_S apart.
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/konta_testowe.h"
#include "support/program.h"
#include "support/program_na_zywo.h"

namespace wira::test {
namespace {

using namespace std::chrono_literals;

const std::string TEKST_LIMITU = "wyczerpany dzienny limit zapytan do wykazu MF";
const std::string SPRAWDZ = "/api/check/nip/";

struct Wiersz {
  std::string nrb, nip;
};

// Every account is owned by "FIRMA <account>", and the payee is named so.
std::string plik_csv(const std::vector<Wiersz>& wiersze) {
  std::string t = "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\n";
  for (const Wiersz& w : wiersze) t += "FIRMA " + w.nrb + ";" + w.nrb + ";100,00;FV;" + w.nip + "\r\n";
  return t;
}

class RegisterPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every account owned by the payee the file names, every pair assigned.
    wykaz_.kazde_konto_ma_firme();
    wykaz_.przypisz_wszystkie();
    wykaz_.podlacz(rejestr_);
    program_ = std::make_unique<Program>(ustawienia_na_zywo(rejestr_));
    klient_ = uruchom_z_klientem(*program_);
    ASSERT_TRUE(klient_);
  }

  std::string start(const std::vector<Wiersz>& wiersze) {
    return klient_->start(
        {{"data_b64", base64(plik_csv(wiersze))}, {"data", "2026-12-20"}, {"nip_check", true}});
  }
  nlohmann::ordered_json wynik(const std::string& id) {
    const std::string koncowy = klient_->czekaj(id).koncowy;
    const auto j = nlohmann::ordered_json::parse(koncowy, nullptr, false);
    EXPECT_TRUE(j.is_object() && j["stan"] == "gotowe") << koncowy.substr(0, 500);
    return j.is_object() ? j["wynik"] : nlohmann::ordered_json();
  }
  std::size_t liczba_sprawdzen() const {
    std::size_t n = 0;
    for (const auto& z : rejestr_.zapytania()) n += z.sciezka.rfind(SPRAWDZ, 0) == 0;
    return n;
  }

  WykazTestowy wykaz_;  // outlives the fake register, whose threads call it
  FalszywyRejestr rejestr_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<KlientZadan> klient_;
};

// "lp nip_check zrodlo_statusu status" of each transfer, in file order.
std::vector<std::string> sprawdzenia(const nlohmann::ordered_json& w) {
  std::vector<std::string> s(w["przelewy"].size());
  for (const auto& p : w["przelewy"])
    s.at(p["lp"].get<std::size_t>() - 1) =
        std::to_string(p["lp"].get<int>()) + " " + p["nip_check"].get<std::string>() + " " +
        p["zrodlo_statusu"].get<std::string>() + " " + p["status"].get<std::string>();
  return s;
}

TEST_F(RegisterPacing, AfterTheDailyLimitARunSendsNoFurtherCheck) {
  std::vector<Wiersz> wiersze;
  for (int i = 1; i <= 8; ++i) wiersze.push_back({konto_testowe(i), "10000000" + std::to_string(10 + i)});
  wiersze.push_back(wiersze[0]);  // the first check again: answered from the cache
  wykaz_.limit_sprawdzen_po(2);
  const auto w = wynik(start(wiersze));
  EXPECT_EQ(liczba_sprawdzen(), 3u);  // two answered, one refused, then none
  const std::string L = " " + TEKST_LIMITU + " nazwa ZGODNY";
  EXPECT_EQ(sprawdzenia(w),
            (std::vector<std::string>{"1 TAK nip_check ZGODNY", "2 TAK nip_check ZGODNY", "3" + L, "4" + L,
                                      "5" + L, "6" + L, "7" + L, "8" + L, "9 TAK nip_check ZGODNY"}));
  EXPECT_TRUE(w["meta"]["blad_api"].is_null());
  EXPECT_EQ(w["meta"]["licznik"].dump(),
            R"({"zapytania":1,"checki":2,"konta":8,"z_cache":1,"limit_wyczerpany":true})");

  // A later run asks again: every check that was not answered before.
  wykaz_.limit_sprawdzen_po(INT_MAX);
  const auto dalej = wynik(start(wiersze));
  EXPECT_EQ(liczba_sprawdzen(), 3u + 6u);
  for (const std::string& s : sprawdzenia(dalej))
    EXPECT_NE(s.find(" TAK nip_check ZGODNY"), std::string::npos) << s;
}

TEST_F(RegisterPacing, ConcurrentJobsSendOneRequestAtATimePausaApart) {
  wykaz_.zwloka(100ms);  // long enough for requests to overlap if nothing held them apart
  std::vector<std::string> zadania;
  for (int j = 0; j < 4; ++j)
    zadania.push_back(start({{konto_testowe(100 + j), "20000000" + std::to_string(10 + j)}}));
  for (const std::string& id : zadania) {
    const auto w = wynik(id);
    EXPECT_EQ(w["przelewy"][0]["nip_check"], "TAK");
  }
  const auto zapytania = rejestr_.zapytania();
  ASSERT_EQ(zapytania.size(), 8u);  // a search and a check per job
  oczekuj_odstepow(zapytania, 0.49);
}

}  // namespace
}  // namespace wira::test

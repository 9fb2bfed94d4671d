// The run spread on threads gives the document it gives on one: a large generated
// file with every status, NIP checks and names of every score, on 1 and on 8 threads.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/rownolegle.h"
#include "engine/weryfikuj.h"
#include "shell/dokument.h"
#include "support/konta_testowe.h"
#include "support/tekst_wyniku.h"

namespace wira {
namespace {

constexpr int TRANSFERY = 30000;
constexpr int KONTA = 3000;

const char* const NAZWY[] = {"Dębowy Liść Sp. z o.o.",
                             "P.H.U. Modre Wrzosy s.c.",
                             "Stolarnia Borek",
                             "ZUPEŁNIE INNA FIRMA",
                             "Liść Dębowy",
                             "ABCDGHJK",
                             "Straße Bau SA"};

// Register answers for the accounts: none, no subjects, or one to three subjects.
std::map<std::string, RekordWykazu> wykaz() {
  std::map<std::string, RekordWykazu> w;
  for (int k = 0; k < KONTA; ++k) {
    if (k % 7 == 6) continue;  // not answered
    RekordWykazu r;
    r.request_id = "R-" + std::to_string(k);
    for (int s = 0; s < k % 4; ++s)
      r.podmioty.push_back({std::string(NAZWY[(k + 2 * s) % 7]) + (s == 2 ? " Spółka Jawna" : ""),
                            std::to_string(5250000000LL + k * 10 + s), s == 1 ? "Zwolniony" : "Czynny"});
    w.emplace(test::konto_testowe(k), std::move(r));
  }
  return w;
}

std::string plik() {
  std::string t = "Nazwa;Konto;Kwota;Tytuł;NIP\n";
  for (int i = 0; i < TRANSFERY; ++i) {
    const std::string konto = i % 11 == 0 ? "12345" : test::konto_testowe(i % KONTA);
    const std::string nip = i % 3 == 0 ? "" : std::to_string(5250000000LL + (i % KONTA) * 10 + i % 2);
    t += std::string(NAZWY[i % 7]) + (i % 5 == 0 ? " Sp. K." : "") + ";" + konto + ";" +
         std::to_string(i % 20000) + ",50;FV " + std::to_string(i) + ";" + nip + "\n";
  }
  return t;
}

OperacjeRejestru rejestr(const std::map<std::string, RekordWykazu>& w) {
  OperacjeRejestru o;
  o.pobierz_wlascicieli = [&w](const std::vector<std::string>& nrby, const std::string&, const Postep&) {
    WynikWyszukiwania wynik;
    for (const std::string& n : nrby)
      if (const auto it = w.find(n); it != w.end()) wynik.rekordy.emplace(n, it->second);
    return wynik;
  };
  // TAK, NIE, an error or nothing, by the NIP's last digit.
  o.sprawdz_nip_konto = [](const std::string& nip, const std::string&, const std::string&) {
    switch (nip.back() % 4) {
      case 0:
        return WynikSprawdzenia(std::string("TAK"));
      case 1:
        return WynikSprawdzenia(std::string("NIE"));
      case 2:
        return WynikSprawdzenia(blad("blad sieci"));
      default:
        return WynikSprawdzenia(std::string());
    }
  };
  o.demo = true;
  return o;
}

std::string dokument(std::size_t watki, const std::string& dane, const OperacjeRejestru& r) {
  WynikWeryfikacji w = weryfikuj(dane, {"duzy.csv", 0.62, "2026-12-21", true, watki}, {}, r).wartosc();
  w.meta.czas = "2026-12-21T00:00:00";
  return test::tekst_wyniku(w);
}

TEST(WeryfikujRownolegle, ManyThreadsGiveTheDocumentOfOne) {
  const auto w = wykaz();
  const OperacjeRejestru r = rejestr(w);
  const std::string dane = plik();
  const std::string jeden = dokument(1, dane, r);
  EXPECT_EQ(dokument(8, dane, r), jeden);

  // The file is no trivial one: every status, both sources and many scores occur.
  const WynikWeryfikacji wynik = weryfikuj(dane, {"duzy.csv", 0.62, "2026-12-21", true, 8}, {}, r).wartosc();
  std::set<std::string> statusy, zrodla;
  std::set<int> wyniki;
  for (const Przelew& p : wynik.przelewy) {
    statusy.emplace(p.status.widok());
    zrodla.emplace(p.zrodlo_statusu.widok());
    wyniki.insert(p.wynik);
  }
  EXPECT_EQ(statusy.size(), 6u);
  EXPECT_EQ(zrodla.size(), 2u);
  EXPECT_GE(wyniki.size(), 5u);
  EXPECT_EQ(wynik.przelewy.size(), static_cast<std::size_t>(TRANSFERY));
}

}  // namespace
}  // namespace wira

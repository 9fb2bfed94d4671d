// Pairs checked against a day: the exact hash, the masks that fit the account
// (and only those), and the run's budget of hash work, spent on every exact
// hash before any mask. The day holds the ministry's published vectors.
#include "plik_plaski/sprawdzanie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plik_plaski/dni.h"
#include "plik_plaski/indeks.h"
#include "support/indeks_testowy.h"
#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

constexpr std::uint64_t RUNDY = 5000;

// Published: an exact pair, and a virtual account through its bank's mask
// (candidate XX12406960666XXXXXXXXXXXXX).
const Para E{"5512393471", "51195000012006007341830002"};
const Para M{"7740001454", "71124069606666000007118600"};
// A mask that fixes digits outside the sort code, and an account in its range
// and one outside it: both make the candidate XX10201026XXXXXXXXXX2011XX when
// the mask's digits are copied, and the day holds that candidate's hash.
const std::string MASKA_ZAKRESU = "XX10201026XXXXXXXXXX2011XX";
const Para R{"5250001121", "61102010260000000000201155"};
const Para O{"5250001121", "61102010260000002279999911"};
const Para N{"7740001454", ""};  // a NIP alone, not on the list

test::DzienIndeksu dzien_testowy() {
  test::DzienIndeksu d;
  d.data = "20240725";
  d.rundy = static_cast<int>(RUNDY);
  d.czynni = {
      "140bebae8e72c6d3bbe805244870e3cb72f8408d6c6ea0eaa012347aaa686f3c"
      "94e63ff4e3fb3dd1297aa0337a03375deef687fbffca36ca5fffb1ed0d142774",
      "db387083c45fa318d4c7a13a7d7e1375d0ec0d4fe49479578574fd82b5408b80"
      "382bc7e9abbe561e07a05f0915419fbf53e4674491edea63f1573702504b4487",
      // 5250001121 + XX10201026XXXXXXXXXX2011XX, computed with Python's hashlib.
      "d98870d6d971cbb85373b1490ea9061e7f9593d8a7b9b9d4b106572953af55d7"
      "14dcbd692c32bb55d6b7127ead8829b972ce085dc2c9907550906c555227101f",
  };
  // A second mask of M's bank, whose candidate is not listed: M costs two mask chains.
  d.maski = {"XX12406960YYYXXXXXXXXXXXXX", "XX12406960XXXYYYXXXXXXXXXX", MASKA_ZAKRESU};
  return d;
}

class SprawdzaniePar : public ::testing::Test {
 protected:
  void SetUp() override {
    test::zapisz_indeks(dzien_testowy(), katalog_.sciezka());
    indeks_ = std::make_unique<IndeksDnia>(sciezka_dnia(katalog_.sciezka(), "20240725"));
  }
  test::KatalogTymczasowy katalog_;
  std::unique_ptr<IndeksDnia> indeks_;
};

TEST_F(SprawdzaniePar, MasksApplyOnlyToAccountsInTheirRange) {
  struct Przypadek {
    Para para;
    bool jest;
    const char* opis;
  } przypadki[] = {
      {E, true, "published pair, exact hash"},
      {M, true, "published virtual account through its bank's mask"},
      {{M.nip, "71124069606676000007118600"}, false, "another digit under Y"},
      {R, true, "account in the mask's range"},
      {O, false, "account outside the mask's range: the candidate's hash must not confirm it"},
      {{O.nip, "61102010260000000000201255"}, false, "one fixed digit differs"},
      {N, false, "a NIP alone not on the list"},
  };
  std::vector<Para> pary;
  for (const auto& p : przypadki) {
    EXPECT_EQ(sprawdz_pare(*indeks_, p.para), p.jest) << p.opis;
    pary.push_back(p.para);
  }
  const std::vector<Werdykt> razem = sprawdz_pary(*indeks_, pary, 3).wartosc();
  for (std::size_t i = 0; i < pary.size(); ++i)
    EXPECT_EQ(razem[i], przypadki[i].jest ? JEST : BRAK) << przypadki[i].opis;
}

// Chains: E 1; M 1 exact + 2 masks; R 1 + 1; O and N 1 (no mask fits O).
TEST_F(SprawdzaniePar, PairsBeyondTheBudgetAreLeftUnchecked) {
  struct Przypadek {
    std::vector<Para> pary;
    std::uint64_t budzet_rund;
    std::vector<Werdykt> oczekiwane;
    const char* opis;
  } przypadki[] = {
      {{E, O, N}, 3 * RUNDY, {JEST, BRAK, BRAK}, "all fit; a mask that does not apply costs nothing"},
      {{E, O, N}, 2 * RUNDY, {JEST, BRAK, NIESPRAWDZONA}, "exact hashes in order while they fit"},
      {{E, O, N}, 2 * RUNDY - 1, {JEST, NIESPRAWDZONA, NIESPRAWDZONA}, "a chain counts whole"},
      {{E, O, N}, 0, {NIESPRAWDZONA, NIESPRAWDZONA, NIESPRAWDZONA}, "no budget"},
      {{M, E}, 2 * RUNDY, {NIESPRAWDZONA, JEST}, "every exact hash before any mask"},
      {{M, E}, 3 * RUNDY, {NIESPRAWDZONA, JEST}, "a pair's masks go whole or not at all"},
      {{M, E}, 4 * RUNDY, {JEST, JEST}, "M's masks fit"},
      {{M, R}, 3 * RUNDY, {NIESPRAWDZONA, JEST}, "a later pair whose masks fit is still checked"},
  };
  for (const auto& p : przypadki)
    for (unsigned watki : {1u, 3u})
      EXPECT_EQ(sprawdz_pary(*indeks_, p.pary, watki, p.budzet_rund).wartosc(), p.oczekiwane)
          << p.opis << ", threads " << watki;
}

}  // namespace
}  // namespace wira::plik_plaski

// The run's flat-file source over the data directory: the day of the run's
// date, each distinct pair hashed once, and the pairs beyond the budget
// reported as unanswered rather than as misses.
#include "shell/plik_plaski_procesu.h"

#include <gtest/gtest.h>

#include "support/indeks_testowy.h"
#include "support/temp_dir.h"

namespace wira::shell {
namespace {

constexpr std::uint64_t RUNDY = 5000;
const std::pair<std::string, std::string> NA_LISCIE{"5512393471", "51195000012006007341830002"};
const std::pair<std::string, std::string> NIE_MA{"7740001454", ""};
const std::pair<std::string, std::string> INNA{"7740001454", "71124069606666000007118600"};

class PlikPlaskiProcesu : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DzienIndeksu d;
    d.data = "20240725";
    d.rundy = static_cast<int>(RUNDY);
    d.czynni = {
        "140bebae8e72c6d3bbe805244870e3cb72f8408d6c6ea0eaa012347aaa686f3c"
        "94e63ff4e3fb3dd1297aa0337a03375deef687fbffca36ca5fffb1ed0d142774"};  // NA_LISCIE, a published vector
    test::zapisz_indeks(d, katalog());
  }
  std::filesystem::path katalog() const { return dane_.sciezka() / "plik_plaski"; }
  test::KatalogTymczasowy dane_;
};

TEST_F(PlikPlaskiProcesu, PairsBeyondTheBudgetAreUnanswered) {
  // Three distinct pairs, two chains of budget: the repeated pair costs nothing more.
  const auto zrodlo = potwierdzenia_z_pliku_plaskiego(katalog(), 2 * RUNDY);
  const auto p = zrodlo({NA_LISCIE, NIE_MA, NA_LISCIE, INNA}, "2024-07-25");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->data, "2024-07-25");
  EXPECT_EQ(p->sha512, "");
  EXPECT_EQ(p->werdykty, (std::vector<WerdyktLokalny>{WerdyktLokalny::jest, WerdyktLokalny::nie_ma,
                                                      WerdyktLokalny::jest, WerdyktLokalny::bez_odpowiedzi}));
  // With the default budget every pair is answered.
  const auto pelny = potwierdzenia_z_pliku_plaskiego(katalog())({NA_LISCIE, INNA}, "2024-07-25");
  ASSERT_TRUE(pelny);
  EXPECT_EQ(pelny->werdykty, (std::vector<WerdyktLokalny>{WerdyktLokalny::jest, WerdyktLokalny::nie_ma}));
}

TEST_F(PlikPlaskiProcesu, NoAnswerForADayNotImported) {
  EXPECT_FALSE(potwierdzenia_z_pliku_plaskiego(katalog())({NA_LISCIE}, "2024-07-26"));
  EXPECT_FALSE(potwierdzenia_z_pliku_plaskiego(katalog())({NA_LISCIE}, ""));
}

}  // namespace
}  // namespace wira::shell

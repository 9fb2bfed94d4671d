// Opening a day's index: lookups in the lists, masks by sort code, and the
// files that are no index at all.
#include "plik_plaski/indeks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "plik_plaski/dni.h"
#include "support/indeks_testowy.h"
#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

// Writes a small index with one active hash and three masks before each test, then opens it
// through otworz_indeks() and checks lookups or the error text. The damage cases start from the
// same sound file and change one thing in it, so each refusal has a single cause. The two hashes
// differ only in their last digit, so a lookup must compare them to the end.
const std::string CZYNNY = std::string(127, '0') + "1";
const std::string INNY = std::string(127, '0') + "2";

Skrot skrot(const std::string& hex) {
  Skrot s{};
  EXPECT_TRUE(z_hex(hex, s.data())) << hex;
  return s;
}

class IndeksDniaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DzienIndeksu d;
    d.data = "20261221";
    d.rundy = 1000;
    d.czynni = {CZYNNY};
    d.maski = {"XX10100055YYYXXXXXXXXXXXXX", "XX10100055XXXYYYXXXXXXXXXX", "XX12406960YYYXXXXXXXXXXXXX"};
    test::zapisz_indeks(d, katalog_.sciezka());
  }
  std::filesystem::path sciezka() const { return sciezka_dnia(katalog_.sciezka(), "20261221"); }
  test::KatalogTymczasowy katalog_;
};

TEST_F(IndeksDniaTest, ASoundDayAnswersItsHashesAndMasks) {
  const auto indeks = otworz_indeks(sciezka());
  // Stops here on failure, since the next line dereferences the result and then the index it
  // holds.
  ASSERT_TRUE(indeks.ok()) << indeks.blad();
  const IndeksDnia& d = **indeks;
  EXPECT_EQ(d.data(), "20261221");
  EXPECT_EQ(d.rundy(), 1000);
  EXPECT_TRUE(d.zawiera(skrot(CZYNNY)));
  EXPECT_TRUE(d.zawiera(CZYNNI, skrot(CZYNNY)));
  // The hash was written to the active list only, so the exempt list must miss it while the call
  // without a list finds it.
  EXPECT_FALSE(d.zawiera(ZWOLNIENI, skrot(CZYNNY)));
  EXPECT_FALSE(d.zawiera(skrot(INNY)));
  EXPECT_EQ(d.maski_banku("10100055").size(), 2u);
  EXPECT_EQ(d.maski_banku("12406960").size(), 1u);
  EXPECT_TRUE(d.maski_banku("11111111").empty());
}

TEST_F(IndeksDniaTest, AFileThatIsNoIndexFailsToOpenWithItsName) {
  const struct {
    const char* opis;
    std::function<void(const std::filesystem::path&)> zepsuj;
  } przypadki[] = {
      {"cut off", [](const auto& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1); }},
      {"grown", [](const auto& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "x"; }},
      {"another magic",
       [](const auto& p) {
         // Opening with both in and out does not truncate, and put() replaces the first byte. The
         // size stays right, so only the content can betray it.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.put('?');
       }},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Writes the sound index again, so that damage from the previous case does not carry over.
    SetUp();
    p.zepsuj(sciezka());
    const auto indeks = otworz_indeks(sciezka());
    ASSERT_FALSE(indeks.ok());
    EXPECT_EQ(indeks.blad(), "uszkodzony indeks pliku plaskiego: 20261221.idx");
  }
}

TEST_F(IndeksDniaTest, AMissingFileFailsToOpen) {
  std::filesystem::remove(sciezka());
  const auto indeks = otworz_indeks(sciezka());
  ASSERT_FALSE(indeks.ok());
  // A missing file has its own message, apart from the one for a damaged index.
  EXPECT_EQ(indeks.blad(), "nie mozna odczytac pliku 20261221.idx");
}

}  // namespace
}  // namespace wira::plik_plaski

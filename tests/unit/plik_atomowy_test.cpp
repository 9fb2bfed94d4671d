// Files written atomically: replaced whole, a missing directory reported.
#include "historia/plik_atomowy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "support/temp_dir.h"

namespace wira::historia {
namespace {

TEST(ZapisAtomowy, ReplacesWholeAndReportsAMissingDirectory) {
  test::KatalogTymczasowy tmp;
  const auto plik = tmp.sciezka() / "a.json";
  ASSERT_EQ(zapisz_atomowo(plik, "pierwszy, dłuższy"), std::nullopt);
  ASSERT_EQ(zapisz_atomowo(plik, "drugi"), std::nullopt);
  EXPECT_EQ(przeczytaj_plik(plik), "drugi");
  EXPECT_TRUE(zapisz_atomowo(tmp.sciezka() / "brak" / "a.json", "x"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.sciezka()), {}), 1);
}

}  // namespace
}  // namespace wira::historia

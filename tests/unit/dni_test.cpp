// The days' folder: what start-up and the prune after an import remove, and
// what they must leave (the user's files, the newest days, fresh temporary files).
#include "plik_plaski/dni.h"

#include <gtest/gtest.h>

#include <fstream>

#include "plik_plaski/pisarz_indeksu.h"
#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

namespace fs = std::filesystem;

class DniPlikuPlaskiego : public ::testing::Test {
 protected:
  // An empty but sound index whose header names `data`, under the name `nazwa`.
  void indeks(const std::string& nazwa, const std::string& data) {
    PisarzIndeksu p(katalog() / (nazwa + ".tmp-pisarz"));
    p.zacznij(CZYNNI);
    p.zacznij(ZWOLNIENI);
    p.zakoncz(data, 5000, nullptr);
    fs::rename(p.sciezka(), katalog() / nazwa);
    p.przekazany();
  }

  // A file of a few bytes, untouched for two hours unless `swiezy`.
  void plik(const std::string& nazwa, bool swiezy = false) {
    std::ofstream(katalog() / nazwa) << "x";
    if (!swiezy)
      fs::last_write_time(katalog() / nazwa, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }

  fs::path katalog() const { return k_.sciezka(); }
  bool jest(const std::string& nazwa) const { return fs::exists(katalog() / nazwa); }

  test::KatalogTymczasowy k_;
};

TEST_F(DniPlikuPlaskiego, StartUpRemovesOnlyIndexesOfNoDayAndAbandonedImports) {
  indeks("20261221.idx", "20261221");
  indeks("20261399.idx", "20261399");  // as written before the day was checked
  indeks("20260231.idx", "20260231");
  indeks("20261220.idx", "20261221");  // another day's header
  indeks("20261219.idx", "20261219");
  fs::resize_file(katalog() / "20261219.idx", 300);  // cut off
  struct Przypadek {
    const char* nazwa;
    bool swiezy, zostaje;
  } pliki[] = {
      {".import-123-4.tmp", false, false}, {".import-upload-1-2.tmp", false, false},
      {".import-123-5.tmp", true, true},   {".import-bez-konca", false, true},
      {"notatki.idx", false, true},        {"2026122.idx", false, true},
      {"20261221.idx.bak", false, true},   {"dzien.json", false, true},
  };
  for (const auto& p : pliki) plik(p.nazwa, p.swiezy);

  usun_niepoprawne(katalog());
  EXPECT_TRUE(jest("20261221.idx"));
  for (const char* d : {"20261399.idx", "20260231.idx", "20261220.idx", "20261219.idx"})
    EXPECT_FALSE(jest(d)) << d;
  for (const auto& p : pliki) EXPECT_EQ(jest(p.nazwa), p.zostaje) << p.nazwa;
  ASSERT_EQ(lista_dni(katalog()).size(), 1u);

  usun_niepoprawne(katalog() / "nie-ma");  // a missing folder is no failure
}

TEST_F(DniPlikuPlaskiego, PruneKeepsTheNewestDaysAndRemovesAbandonedImports) {
  for (const char* d : {"20261218", "20261219", "20261220", "20261221"}) indeks(std::string(d) + ".idx", d);
  plik(".import-1-1.tmp");
  plik(".import-1-2.tmp", true);
  usun_stare(katalog(), 2, "20261218");
  // The day just imported is kept even when older than the newest two.
  for (const char* d : {"20261218.idx", "20261220.idx", "20261221.idx", ".import-1-2.tmp"})
    EXPECT_TRUE(jest(d)) << d;
  for (const char* d : {"20261219.idx", ".import-1-1.tmp"}) EXPECT_FALSE(jest(d)) << d;
}

}  // namespace
}  // namespace wira::plik_plaski

// Files written atomically: replaced whole, a missing directory reported, their
// temporary files told by name; a file's two ends read through one opening.
#include "historia/plik_atomowy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "support/temp_dir.h"

namespace wira::historia {
namespace {

// A temporary name is a non-empty name, then ".tmp-", digits, a hyphen and digits up to the end.
// Anything after the last digits, a missing number or capitals in "TMP" make it an ordinary file.
TEST(ZapisAtomowy, TemporaryFilesAreToldByName) {
  struct Przypadek {
    const char* nazwa;
    bool tymczasowy;
  } przypadki[] = {
      {"indeks.json.tmp-4242-7", true},
      {"7f3a9c2e1b4d.json.tmp-1-123456", true},
      {"2026-12-21.json.tmp-9-1", true},
      {".tmp-1-2", false},
      {"indeks.json", false},
      {"indeks.json.tmp", false},
      {"indeks.json.tmp-12", false},
      {"indeks.json.tmp-1-", false},
      {"indeks.json.tmp--2", false},
      {"indeks.json.tmp-a-2", false},
      {"indeks.json.tmp-1-2.json", false},
      {"indeks.json.tmp1-2", false},
      {"indeks.json.TMP-1-2", false},
      {"", false},
  };
  for (const auto& p : przypadki) EXPECT_EQ(tymczasowy_zapisu(p.nazwa), p.tymczasowy) << p.nazwa;
}

TEST(ZapisAtomowy, ReplacesWholeAndReportsAMissingDirectory) {
  test::KatalogTymczasowy tmp;
  // The second text is shorter than the first, so a tail left over from the earlier content would
  // show up in the comparison.
  const auto plik = tmp.sciezka() / "a.json";
  ASSERT_EQ(zapisz_atomowo(plik, "pierwszy, dłuższy"), std::nullopt);
  ASSERT_EQ(zapisz_atomowo(plik, "drugi"), std::nullopt);
  EXPECT_EQ(przeczytaj_plik(plik), "drugi");
  // The result holds a value when the write failed; std::nullopt means success.
  EXPECT_TRUE(zapisz_atomowo(tmp.sciezka() / "brak" / "a.json", "x"));
  // One entry is left: neither write leaves a temporary file behind, and the failed one does not
  // create "brak".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.sciezka()), {}), 1);
}

// The two lengths are upper bounds. Asking for 20 of 10 bytes gives the whole file at both ends,
// so the parts may overlap.
TEST(ZapisAtomowy, EndsOfAFileAreReadThroughOneOpening) {
  test::KatalogTymczasowy tmp;
  const auto plik = tmp.sciezka() / "a.json";
  ASSERT_EQ(zapisz_atomowo(plik, "0123456789"), std::nullopt);
  const struct {
    std::size_t poczatek, koniec;
    const char *oczekiwany_poczatek, *oczekiwany_koniec;
  } przypadki[] = {{3, 4, "012", "6789"}, {0, 0, "", ""}, {20, 20, "0123456789", "0123456789"}};
  for (const auto& p : przypadki) {
    const auto k = przeczytaj_konce(plik, p.poczatek, p.koniec);
    ASSERT_TRUE(k) << p.poczatek << " " << p.koniec;
    // The size is that of the file, whatever lengths were asked for.
    EXPECT_EQ(k->rozmiar, 10u);
    EXPECT_EQ(k->poczatek, p.oczekiwany_poczatek) << p.poczatek << " " << p.koniec;
    EXPECT_EQ(k->koniec, p.oczekiwany_koniec) << p.poczatek << " " << p.koniec;
  }
  // A missing file gives an empty result, unlike an empty range, which succeeds with two empty
  // texts.
  EXPECT_FALSE(przeczytaj_konce(tmp.sciezka() / "brak.json", 3, 3));
}

}  // namespace
}  // namespace wira::historia

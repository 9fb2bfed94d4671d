// Start-up's clean-up of the data directory: what is removed anywhere under
// the directory and what stays.
#include "shell/sprzatanie_danych.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace wira::shell {
namespace {

namespace fs = std::filesystem;

// All files exist before the single clean-up call, so that one pass has to tell leftovers from
// their neighbours in the same directories.
TEST(SprzatanieDanych, RemovesAbandonedWritesAnywhereAndNothingElse) {
  test::KatalogTymczasowy k;
  const fs::path dane = k.sciezka();
  // Writes one byte and, for a row that is not `swiezy`, moves the modification time two hours
  // back. The stream is a temporary that closes at the end of its statement, so no later flush can
  // renew the time.
  const auto plik = [&](const fs::path& p, bool swiezy) {
    fs::create_directories((dane / p).parent_path());
    std::ofstream(dane / p) << "x";
    if (!swiezy) fs::last_write_time(dane / p, fs::file_time_type::clock::now() - std::chrono::hours(2));
  };
  // Age and name both decide: two `indeks.json.tmp-4242-` files differ in age and only the old one
  // goes, while `kopia.tmp` is just as old and stays.
  struct Przypadek {
    const char* sciezka;
    bool swiezy, zostaje;
  } przypadki[] = {
      {"historia/indeks.json.tmp-4242-7", false, false},
      {"historia/7f3a9c2e1b4d.json.tmp-4242-8", false, false},
      {"odpowiedzi_dnia/2026-12-21.json.tmp-1-1", false, false},
      {"ostatni_start.log.tmp-1-2", false, false},
      {"historia/nowy/gleboko/x.json.tmp-1-3", false, false},
      {"plik_plaski/.import-1-4.tmp", false, false},
      {"plik_plaski/20261399.idx", false, false},
      {"historia/indeks.json.tmp-4242-9", true, true},  // a write under way now
      {"historia/7f3a9c2e1b4d.json", false, true},
      {"historia/indeks.json", false, true},
      {"kopia.tmp", false, true},
      {"plik_plaski/notatki.txt", false, true},
  };
  for (const auto& p : przypadki) plik(p.sciezka, p.swiezy);
  sprzatnij_katalog_danych(dane);
  for (const auto& p : przypadki) EXPECT_EQ(fs::exists(dane / p.sciezka), p.zostaje) << p.sciezka;
  sprzatnij_katalog_danych(dane / "nie-ma");  // a missing directory is no failure
}

}  // namespace
}  // namespace wira::shell

// Inputs kept from fuzzing the readers (tests/fixtures/readers/fuzz/): each must give
// a label, a format and records or the field-size failure, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "readers/csv.h"
#include "readers/dekoduj.h"
#include "readers/elixir.h"
#include "readers/format.h"
#include "readers/pola.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

// Results of both readers on one input. When a reader stops on an oversized field its flag is set
// and its count stays 0.
struct Wynik {
  std::size_t elixir = 0, csv = 0;
  bool za_dlugie_elixir = false, za_dlugie_csv = false;
};

Wynik przeczytaj(const std::string& bajty) {
  Wynik w;
  const test::TekstPliku z = test::zdekoduj(bajty);
  EXPECT_TRUE(z.kodowanie == "utf-8-sig" || z.kodowanie == "cp1250" || z.kodowanie == "iso-8859-2" ||
              z.kodowanie == "UTF-16LE" || z.kodowanie == "UTF-16BE");
  // The detected format is only checked for being a known label; both readers then run on the text
  // whatever it says.
  const std::string format = rozpoznaj_format(z.tekst);
  EXPECT_TRUE(format == "elixir" || format == "csv");
  try {
    w.elixir = test::przelewy_elixir(z.tekst).size();
  } catch (const ZaDlugiePole&) {
    w.za_dlugie_elixir = true;
  }
  try {
    const auto przelewy = test::przelewy_csv(z.tekst);
    w.csv = przelewy.size();
    // CSV records must be numbered from 1 without gaps, however damaged the input is.
    for (size_t i = 0; i < przelewy.size(); ++i) EXPECT_EQ(przelewy[i].lp, static_cast<int>(i) + 1);
  } catch (const ZaDlugiePole&) {
    w.za_dlugie_csv = true;
  }
  return w;
}

TEST(FuzzRegression, KeptInputsReadWithoutFault) {
  const std::filesystem::path katalog = test::fixture("readers/fuzz");
  int ile = 0;
  for (const auto& wpis : std::filesystem::directory_iterator(katalog)) {
    SCOPED_TRACE(wpis.path().filename().string());
    przeczytaj(test::wczytaj_plik(wpis.path().string()));
    ++ile;
  }
  // Guards against a directory with no inputs, where the loop would check nothing.
  EXPECT_GE(ile, 1);
}

TEST(FuzzRegression, LimitInputs) {
  const Wynik otwarty =
      przeczytaj(test::wczytaj_plik(test::fixture("readers/fuzz/limit-unterminated-quote")));
  // Both readers must give up with the field-size failure on the quote that is not closed.
  EXPECT_TRUE(otwarty.za_dlugie_elixir);
  EXPECT_TRUE(otwarty.za_dlugie_csv);
  // 131,071 + 1 characters joined over a line end: exactly the limit.
  const Wynik na_granicy = przeczytaj(test::wczytaj_plik(test::fixture("readers/fuzz/limit-exact-quoted")));
  // The limit is inclusive: a field of exactly that length is read, and gives the one record.
  EXPECT_FALSE(na_granicy.za_dlugie_csv);
  EXPECT_EQ(na_granicy.csv, 1u);
}

}  // namespace
}  // namespace wira::readers

// The readers' one entry: refusal before decoding, the format chosen for the
// text, the file's description, and the readers' failures as values.
#include "readers/czytaj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/pola.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"

namespace wira::readers {
namespace {

struct Przeczytany {
  Wynik<OpisPliku> opis;
  std::vector<test::PrzelewZPliku> przelewy;
};

Przeczytany przeczytaj(const std::string& bajty) {
  std::vector<test::PrzelewZPliku> przelewy;
  Wynik<OpisPliku> opis =
      czytaj(bajty, [&](const PrzelewWidok& p) { przelewy.push_back(test::na_wlasnosc(p)); });
  return {std::move(opis), std::move(przelewy)};
}

TEST(Czytaj, NoTextFileIsRefusedWithItsTextBeforeAnyRecord) {
  const Przeczytany pdf = przeczytaj("%PDF-1.4\nNazwa;Konto\nA;1\n");
  ASSERT_FALSE(pdf.opis.ok());
  EXPECT_EQ(
      pdf.opis.blad(),
      "To nie jest plik z przelewami, tylko dokument PDF – wybierz plik CSV rozdzielany średnikami albo plik "
      "Elixir-0 z przelewami.");
  EXPECT_EQ(pdf.opis.rodzaj(), RodzajBledu::zwykly);
  EXPECT_TRUE(pdf.przelewy.empty());
}

// The same reader a file of either format would get alone, and the encoding found.
TEST(Czytaj, EachFormatGoesToItsReader) {
  const struct {
    std::string plik;
    std::string format, kodowanie, pierwsza_nazwa;
    std::size_t liczba;
  } przypadki[] = {
      {"readers/elixir-cp1250.txt", "elixir", "cp1250", "ŻÓŁTA ŁĄKA… SP. Z O.O.", 1},
      {"readers/elixir-iso-8859-2.txt", "elixir", "iso-8859-2", "", 1},
      {"readers/przelewy-unicode-excel.txt", "csv", "UTF-16LE", "ABC Sp. z o.o.", 8},
  };
  for (const auto& p : przypadki) {
    const std::string bajty = test::wczytaj_plik(test::fixture(p.plik));
    const Przeczytany wynik = przeczytaj(bajty);
    ASSERT_TRUE(wynik.opis.ok()) << p.plik << ": " << wynik.opis.blad();
    EXPECT_EQ(wynik.opis->format, p.format) << p.plik;
    EXPECT_EQ(wynik.opis->kodowanie, p.kodowanie) << p.plik;
    ASSERT_EQ(wynik.przelewy.size(), p.liczba) << p.plik;
    if (!p.pierwsza_nazwa.empty()) {
      EXPECT_EQ(wynik.przelewy[0].nazwa, p.pierwsza_nazwa) << p.plik;
    }
    const test::TekstPliku tekst = test::zdekoduj(bajty);
    const std::vector<test::PrzelewZPliku> sam_czytnik =
        p.format == "elixir" ? test::przelewy_elixir(tekst.tekst) : test::przelewy_csv(tekst.tekst);
    ASSERT_EQ(sam_czytnik.size(), wynik.przelewy.size()) << p.plik;
    for (std::size_t i = 0; i < sam_czytnik.size(); ++i) {
      EXPECT_EQ(wynik.przelewy[i].nazwa, sam_czytnik[i].nazwa) << p.plik << " #" << i;
      EXPECT_EQ(wynik.przelewy[i].nrb, sam_czytnik[i].nrb) << p.plik << " #" << i;
      EXPECT_EQ(wynik.przelewy[i].kwota, sam_czytnik[i].kwota) << p.plik << " #" << i;
    }
  }
}

TEST(Czytaj, WarningsOfTheReaderComeWithTheDescription) {
  const Przeczytany wynik = przeczytaj("Nazwa;NRB\nA;1\n\"B;2\nC\";3\n");
  ASSERT_TRUE(wynik.opis.ok());
  EXPECT_EQ(wynik.opis->format, "csv");
  EXPECT_EQ(
      wynik.opis->ostrzezenia,
      std::vector<std::string>{
          "Wiersze 3–4: pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty."});
  EXPECT_EQ(wynik.przelewy.size(), 2u);
}

// The reader's exception ends at the entry: a value of the size kind, with its text.
TEST(Czytaj, FieldAboveTheLimitIsAFailureOfTheSizeKind) {
  const std::string za_dlugie = "\"" + std::string(LIMIT_POLA + 1, 'x') + "\"";
  const std::string przypadki[] = {
      "Nazwa;NRB\nA;1\n" + za_dlugie + ";2\n",
      "110,20261220,100,10101010,0,\"7400\",\"3810\"," + za_dlugie + ",\"A\"\r\n",
  };
  for (const std::string& bajty : przypadki) {
    const Przeczytany wynik = przeczytaj(bajty);
    ASSERT_FALSE(wynik.opis.ok()) << bajty.substr(0, 40);
    EXPECT_EQ(
        wynik.opis.blad(),
        "Pole w pliku jest dłuższe niż 131072 znaki - plik jest uszkodzony lub ma niedomknięty cudzysłów.")
        << bajty.substr(0, 40);
    EXPECT_EQ(wynik.opis.rodzaj(), RodzajBledu::za_duzy) << bajty.substr(0, 40);
  }
}

}  // namespace
}  // namespace wira::readers

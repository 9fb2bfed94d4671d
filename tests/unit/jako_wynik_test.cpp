// The flat file's entry points: what their inner throws become.
#include "plik_plaski/jako_wynik.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

namespace wira::plik_plaski {
namespace {

TEST(JakoWynik, AValueOrNothingComesBackAsSuccess) {
  const Wynik<std::string> tekst = jako_wynik([] { return std::string("dzien"); });
  ASSERT_TRUE(tekst.ok());
  EXPECT_EQ(*tekst, "dzien");
  int wywolania = 0;
  EXPECT_TRUE(jako_wynik([&] { ++wywolania; }).ok());
  EXPECT_EQ(wywolania, 1);
}

// The user's text is kept as it was thrown, also a file system's failure.
TEST(JakoWynik, ARuntimeErrorBecomesAnOrdinaryFailureWithItsText) {
  const WynikOperacji zwykly = jako_wynik([] { throw std::runtime_error("Błąd odczytu pliku płaskiego"); });
  ASSERT_FALSE(zwykly.ok());
  EXPECT_EQ(zwykly.blad(), "Błąd odczytu pliku płaskiego");
  EXPECT_EQ(zwykly.rodzaj(), RodzajBledu::zwykly);

  const Wynik<int> plikowy = jako_wynik([]() -> int {
    throw std::filesystem::filesystem_error("brak", std::make_error_code(std::errc::no_space_on_device));
  });
  ASSERT_FALSE(plikowy.ok());
  EXPECT_NE(plikowy.blad().find("brak"), std::string::npos) << plikowy.blad();

  const WynikOperacji pusty = jako_wynik([] { throw std::runtime_error(""); });
  ASSERT_FALSE(pusty.ok());
  EXPECT_EQ(pusty.blad(), "Nieoczekiwany błąd pliku płaskiego");
}

// Exhaustion and bugs are not the flat file's failures: the job runner gets them.
TEST(JakoWynik, OtherExceptionsGoOn) {
  EXPECT_THROW((void)jako_wynik([] { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_THROW((void)jako_wynik([] { throw std::logic_error("x"); }), std::logic_error);
}

}  // namespace
}  // namespace wira::plik_plaski

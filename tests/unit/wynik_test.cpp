// Wynik<T>: exactly one of a value and an error text with its kind.
#include "wynik.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace wira {
namespace {

// Both returns convert implicitly: 8 gives the value 4, while 7 gives an error text.
Wynik<int> polowa(int n) {
  if (n % 2 != 0) return blad("liczba nieparzysta");
  return n / 2;
}

TEST(Wynik, HoldsEitherTheValueOrTheErrorText) {
  const Wynik<int> dobra = polowa(8);
  ASSERT_TRUE(dobra.ok());
  EXPECT_TRUE(static_cast<bool>(dobra));
  EXPECT_EQ(*dobra, 4);

  const Wynik<int> zla = polowa(7);
  ASSERT_FALSE(zla.ok());
  EXPECT_EQ(zla.blad(), "liczba nieparzysta");
  // Asking for the side that is not held throws, so a forgotten ok() check cannot pass unnoticed.
  EXPECT_THROW((void)zla.wartosc(), std::bad_variant_access);
  EXPECT_THROW((void)dobra.blad(), std::bad_variant_access);
}

TEST(Wynik, AStringValueIsNotTakenForAnErrorText) {
  // Value and error text are both strings here, so only the separate type made by blad() can mark
  // a failure.
  const Wynik<std::string> tekst = std::string("NIE");
  ASSERT_TRUE(tekst.ok());
  EXPECT_EQ(*tekst, "NIE");
  EXPECT_EQ(tekst->size(), 3u);
  static_assert(!std::is_default_constructible_v<Wynik<std::string>>, "a Wynik is always one of the two");
}

TEST(Wynik, GivesUpAMoveOnlyValue) {
  Wynik<std::unique_ptr<int>> w = std::make_unique<int>(5);
  // The value of a move-only type can only be moved out, which is why w itself is turned into an
  // rvalue first.
  std::unique_ptr<int> wziety = std::move(w).wartosc();
  ASSERT_NE(wziety, nullptr);
  EXPECT_EQ(*wziety, 5);
}

TEST(Wynik, OperationWithoutValue) {
  const WynikOperacji udana = Gotowe{};
  const WynikOperacji nieudana = blad("brak miejsca na dysku");
  EXPECT_TRUE(udana.ok());
  EXPECT_FALSE(nieudana.ok());
  EXPECT_EQ(nieudana.blad(), "brak miejsca na dysku");
}

TEST(Wynik, CarriesTheKindOfItsFailureWhenPassedOn) {
  const Wynik<int> limit = blad("limit wyczerpany", RodzajBledu::limit_dzienny);
  // Turns the failure of a Wynik<int> into one of another value type, keeping both text and kind.
  const Wynik<std::string> dalej = limit.jako_blad();
  ASSERT_FALSE(dalej.ok());
  EXPECT_EQ(dalej.rodzaj(), RodzajBledu::limit_dzienny);
  EXPECT_EQ(dalej.blad(), "limit wyczerpany");
  // A failure made from a text alone gets the ordinary kind.
  EXPECT_EQ(polowa(7).rodzaj(), RodzajBledu::zwykly);
}

}  // namespace
}  // namespace wira

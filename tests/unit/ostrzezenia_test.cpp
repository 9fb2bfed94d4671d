// The texts of quoted fields over several lines: one per place up to the limit,
// then one that counts the rest.
#include "readers/ostrzezenia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wira::readers {
namespace {

// The tail shared by the texts of single places; the line range goes in front of it.
const std::string DALEJ =
    ": pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty.";

// Ranges are written with an en dash and keep the order of the `dodaj` calls.
TEST(PolaWieluWierszy, EachPlaceByItsLinesInTheOrderAdded) {
  PolaWieluWierszy pola;
  EXPECT_TRUE(pola.ostrzezenia().empty());
  pola.dodaj(3, 5);
  pola.dodaj(12, 13);
  EXPECT_EQ(pola.ile(), 2u);
  EXPECT_EQ(pola.ostrzezenia(), (std::vector<std::string>{"Wiersze 3–5" + DALEJ, "Wiersze 12–13" + DALEJ}));
}

// At the limit there is no closing text; one place more adds it. With 250 beyond the limit there
// is still a single extra text, which carries the number 250.
TEST(PolaWieluWierszy, PlacesBeyondTheLimitAreCountedInOneText) {
  const struct {
    std::size_t ile;
    std::size_t tekstow;
    std::string ostatni;
  } przypadki[] = {
      {LIMIT_OSTRZEZEN, LIMIT_OSTRZEZEN, "Wiersze 10–11" + DALEJ},
      {LIMIT_OSTRZEZEN + 1, LIMIT_OSTRZEZEN + 1,
       "Pól w cudzysłowie obejmujących kilka wierszy jest więcej (jeszcze 1) – sprawdź cudzysłowy w całym "
       "pliku."},
      {LIMIT_OSTRZEZEN + 250, LIMIT_OSTRZEZEN + 1,
       "Pól w cudzysłowie obejmujących kilka wierszy jest więcej (jeszcze 250) – sprawdź cudzysłowy w całym "
       "pliku."},
  };
  for (const auto& p : przypadki) {
    PolaWieluWierszy pola;
    // Place i covers lines i to i + 1, so the last text names its place: the tenth reads "Wiersze
    // 10–11".
    for (std::size_t i = 1; i <= p.ile; ++i) pola.dodaj(i, i + 1);
    const std::vector<std::string> teksty = pola.ostrzezenia();
    EXPECT_EQ(pola.ile(), p.ile);
    // This must stop the test on failure, since `front` and `back` need a list that is not empty.
    ASSERT_EQ(teksty.size(), p.tekstow) << p.ile;
    EXPECT_EQ(teksty.front(), "Wiersze 1–2" + DALEJ) << p.ile;
    EXPECT_EQ(teksty.back(), p.ostatni) << p.ile;
  }
}

}  // namespace
}  // namespace wira::readers

// Full upper and lower casing, independent of the locale.
#include "text/wielkosc_liter.h"

#include <gtest/gtest.h>

namespace wira::text {
namespace {

TEST(Casing, FullMappingCanLengthenText) {
  const struct {
    std::string wejscie, wielkie;
  } przypadki[] = {
      {"straße", "STRASSE"}, {"\uFB01rma", "FIRMA"},   {"\u0149", "\u02BCN"}, {"zażółć", "ZAŻÓŁĆ"},
      {"µ", "\u039C"},       {"istanbul", "ISTANBUL"},  // no Turkish dotted I: locale independent
  };
  for (const auto& p : przypadki) EXPECT_EQ(wielkie_utf8(p.wejscie), p.wielkie) << p.wejscie;
  EXPECT_EQ(male_utf8("NAZWA Odbiorcy ŁĄKA"), "nazwa odbiorcy łąka");
  EXPECT_EQ(wielkie(U"stra\u00DFe").size(), 7u);
}

// Capital sigma lower-cases to the final form after a cased letter with no cased
// letter following; marks and apostrophes between are passed over.
TEST(Casing, LowerCasingKnowsFinalSigmaAndDottedI) {
  const struct {
    std::string wejscie, male;
  } przypadki[] = {
      {"ΟΔΟΣ", "οδος"},
      {"ΟΔΟΣ ΣΟΦΙΑ", "οδος σοφια"},
      {"Σ", "σ"},                      // nothing cased before it
      {"ΑΣ.", "ας."},                  // punctuation after is not cased
      {"ΑΣ\u0301", "ας\u0301"},        // a combining mark after is passed over
      {"Α\u0301Σ", "α\u0301ς"},        // and before
      {"ΑΣ'Α", "ασ'α"},                // an apostrophe is case-ignorable: a letter follows
      {"1Σ", "1σ"},                    // a digit is not cased
      {"İSTANBUL", "i\u0307stanbul"},  // no Turkish rule: i with a combining dot
      {"STRASSE ẞ", "strasse ß"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(male_utf8(p.wejscie), p.male) << p.wejscie;
  EXPECT_EQ(wielkie_utf8("\u0390"), "\u0399\u0308\u0301");  // one letter becomes three
}

}  // namespace
}  // namespace wira::text

// Base64 decoding of the uploaded file: the standard alphabet, skipped
// characters and the refused endings.
#include "shell/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/kodowanie_base64.h"

namespace wira::shell {
namespace {

using test::base64;

TEST(Base64, DecodesStandardTextAndSkipsForeignCharacters) {
  std::string dlugie;
  for (int i = 0; i < 300; ++i) dlugie += static_cast<char>(i * 7);
  std::string w_liniach = base64(dlugie);
  for (std::size_t i = 76; i < w_liniach.size(); i += 78) w_liniach.insert(i, "\r\n");
  // Blanks at every place of a group, so groups start at every offset.
  std::string w_odstepach = base64(dlugie);
  for (std::size_t i = 1, krok = 1; i < w_odstepach.size(); i += ++krok % 7 + 1) w_odstepach.insert(i, " ");
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      {"QU JD\n", "ABC"},
      {" \t\r\n", ""},
      {"=QUJD", "ABC"},    // a pad before the second character of a group is skipped
      {"QQ==QUJD", "A"},   // a completed pad ends the data
      {"QU-JD*!", "ABC"},  // "-", "*" and "!" are not in the standard alphabet
      {base64("zażółć"), "zażółć"},
      {w_liniach, dlugie},
      {w_odstepach, dlugie},
  };
  for (const auto& [wejscie, wynik] : przypadki) {
    SCOPED_TRACE(wejscie);
    const std::optional<std::string> bajty = z_base64(wejscie);
    ASSERT_TRUE(bajty.has_value());
    EXPECT_EQ(*bajty, wynik);
  }
}

TEST(Base64, RefusesIncompleteFinalGroupsAndNonAscii) {
  for (const std::string wejscie : {"QUI", "QQ", "QQ=", "QUJDR", "QUJDRQ=", "Q", "QUJD\xc3\xa9", "\xff"}) {
    SCOPED_TRACE(wejscie);
    EXPECT_EQ(z_base64(wejscie), std::nullopt);
  }
}

}  // namespace
}  // namespace wira::shell

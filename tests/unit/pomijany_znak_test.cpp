// The characters account and tax numbers drop: hyphen-minus and the program's
// whitespace set, and no other dash or invisible character.
#include "rules/pomijany_znak.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

TEST(PomijanyZnak, HyphenMinusAndWhitespaceOnly) {
  const struct {
    char32_t znak;
    bool pomijany;
  } przypadki[] = {
      {U'-', true},       {U' ', true},       {U'\t', true},      {U'\u00A0', true},  {U'\u2007', true},
      {U'\u3000', true},  {U'\u2010', false}, {U'\u2013', false}, {U'\u2212', false}, {U'\u200B', false},
      {U'\uFEFF', false}, {U'_', false},      {U'0', false},      {U'P', false},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(pomijany_znak(p.znak), p.pomijany) << "U+" << std::hex << static_cast<unsigned>(p.znak);
}

}  // namespace
}  // namespace wira

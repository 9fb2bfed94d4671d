// Format detection: the pattern on the first non-blank line.
#include "readers/format.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace wira::readers {
namespace {

TEST(RozpoznajFormat, FirstNonBlankLineDecides) {
  const struct {
    std::u32string tekst;
    std::string format;
  } przypadki[] = {
      {U"110,20261220,100", "elixir"},
      {U"110,", "elixir"},
      {U"\"110\",x", "elixir"},
      {U"\"110,x", "elixir"},
      {U"110\",x", "elixir"},
      {U"  \t\u00A0110 \t\u00A0,x", "elixir"},
      {U"\u3000\"110\"\u2003,", "elixir"},
      {U"\r\n\n  \r\n110,x", "elixir"},
      {U"\u2028\u0085 \f110,x", "elixir"},
      {U"110,x\nnazwa;nrb", "elixir"},
      // A CSV table whose first line starts with 110 and a comma is taken for Elixir-0.
      {U"110,ABC,38101010100000001234567890", "elixir"},
      {U"", "csv"},
      {U"  \r\n\t\n", "csv"},
      {U"\"\"110,x", "csv"},
      {U"110\"\",x", "csv"},
      {U"\"110\"\"x,", "csv"},
      {U"1100,x", "csv"},
      {U"0110,x", "csv"},
      {U"110;x", "csv"},
      {U"110", "csv"},
      {U"110 ", "csv"},
      {U"\uFEFF110,x", "csv"},
      {U"\u200B110,x", "csv"},
      {U"\u0661\u0661\u0660,x", "csv"},  // Arabic-Indic 110
      {U"x\n110,x", "csv"},
      {U"nazwa;nrb;kwota\n110,x", "csv"},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(rozpoznaj_format(text::do_utf8(p.tekst)), p.format) << text::do_utf8(p.tekst);
  }
}

}  // namespace
}  // namespace wira::readers

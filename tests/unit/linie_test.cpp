// Line splitting: the exact set of line ends, CR LF as one.
#include "readers/linie.h"

#include <gtest/gtest.h>

#include "support/odczyt.h"
#include "text/utf8.h"

namespace wira::readers {
namespace {

// Angle brackets make empty lines visible in a failure message: two lines, the second empty, print
// as [<a><>].
std::string pokaz(const std::vector<std::u32string>& linie) {
  std::string wynik = "[";
  for (const auto& l : linie) wynik += "<" + text::do_utf8(l) + ">";
  return wynik + "]";
}

// The splitter works on UTF-8; the cases are written as code points.
std::vector<std::u32string> podziel_linie(const std::u32string& tekst) {
  // The lines are views into this string, so it needs a name and must live until the loop has
  // copied each one.
  const std::string utf8 = text::do_utf8(tekst);
  std::vector<std::u32string> linie;
  for (std::string_view l : test::linie(utf8)) linie.push_back(text::z_utf8(l));
  return linie;
}

// A line end closes a line and opens none after it, so "a\n" gives one line and "a\n\n" two. Only
// CR followed by LF counts as one end; "\n\r" is two, with an empty line between. 0x1C to 0x1E
// split while 0x1F does not. Some literals are cut after a hex escape because a following b or c
// would be read as another hex digit.
TEST(PodzielLinie, ExactLineEnds) {
  const struct {
    std::u32string tekst;
    std::vector<std::u32string> linie;
  } przypadki[] = {
      {U"", {}},
      {U"\n", {U""}},
      {U"\r\n", {U""}},
      {U"a", {U"a"}},
      {U"a\n", {U"a"}},
      {U"a\nb", {U"a", U"b"}},
      {U"a\r\nb\r\n", {U"a", U"b"}},
      {U"a\n\rb", {U"a", U"", U"b"}},
      {U"a\r\rb", {U"a", U"", U"b"}},
      {U"a\r\n\r\nb", {U"a", U"", U"b"}},
      {U"a\n\n", {U"a", U""}},
      {U"\r", {U""}},
      {U"a\rb", {U"a", U"b"}},
      {U"a\vb\fc", {U"a", U"b", U"c"}},
      {U"a\x1C"
       U"b\x1D"
       U"c\x1E"
       U"d",
       {U"a", U"b", U"c", U"d"}},
      {U"a\u0085b\u2028c\u2029d", {U"a", U"b", U"c", U"d"}},
      {U"a\tb\x1F"
       U"c",
       {U"a\tb\x1F"
        U"c"}},
      {U"a\u2026b\u00A0c\u200Bd", {U"a\u2026b\u00A0c\u200Bd"}},
      {U"\r\n\n", {U"", U""}},
  };
  for (const auto& p : przypadki) {
    const auto linie = podziel_linie(p.tekst);
    EXPECT_EQ(linie, p.linie) << text::do_utf8(p.tekst) << " gave " << pokaz(linie);
  }
}

// A caller must keep the text alive for as long as it uses the lines.
TEST(PodzielLinie, LinesAreViewsIntoTheText) {
  const std::string tekst = "ab\r\ncd";
  const auto linie = test::linie(tekst);
  ASSERT_EQ(linie.size(), 2u);
  // "cd" starts at offset 4: two letters, then CR and LF.
  EXPECT_EQ(linie[1].data(), tekst.data() + 4);
}

}  // namespace
}  // namespace wira::readers

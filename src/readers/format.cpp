// Format detection: the first non-blank line decides. The pattern is matched by
// hand, since std::regex knows nothing of the whitespace set of the text rules.
#include "readers/format.h"

#include "readers/linie.h"
#include "text/utf8.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

// Whitespace, at most one quote, 110, at most one quote, whitespace, a comma.
bool zaczyna_przelew(std::string_view linia) {
  std::size_t i = 0;
  const auto pomin_biale = [&] {
    while (i < linia.size()) {
      std::size_t za = i;
      if (!text::bialy(text::znak_utf8(linia, za))) return;
      i = za;
    }
  };
  const auto pomin_cudzyslow = [&] {
    if (i < linia.size() && linia[i] == '"') ++i;
  };
  pomin_biale();
  pomin_cudzyslow();
  if (linia.substr(i, 3) != "110") return false;
  i += 3;
  pomin_cudzyslow();
  pomin_biale();
  return i < linia.size() && linia[i] == ',';
}

}  // namespace

std::string rozpoznaj_format(std::string_view tekst) {
  std::size_t pozycja = 0;
  std::string_view linia;
  while (nastepna_linia(tekst, pozycja, linia)) {
    if (text::pusty(linia)) continue;
    return zaczyna_przelew(linia) ? "elixir" : "csv";
  }
  return "csv";
}

}  // namespace wira::readers

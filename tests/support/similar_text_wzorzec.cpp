// Literal similar_text: every start in `a`, every start in `b`, the run length
// measured character by character, the first strictly longer run kept.
#include "support/similar_text_wzorzec.h"

namespace wira::test {

std::size_t similar_text_wzorzec(std::u32string_view a, std::u32string_view b) {
  if (a.empty() || b.empty()) return 0;
  std::size_t najlepsza = 0, poz_a = 0, poz_b = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::size_t k = 0;
      while (i + k < a.size() && j + k < b.size() && a[i + k] == b[j + k]) ++k;
      if (k > najlepsza) {
        najlepsza = k;
        poz_a = i;
        poz_b = j;
      }
    }
  }
  if (najlepsza == 0) return 0;
  return najlepsza + similar_text_wzorzec(a.substr(0, poz_a), b.substr(0, poz_b)) +
         similar_text_wzorzec(a.substr(poz_a + najlepsza), b.substr(poz_b + najlepsza));
}

}  // namespace wira::test

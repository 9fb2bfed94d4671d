// Texts of the readers' warnings. A payee name never holds a line break, so a
// quoted field over several lines is nearly always a quote left open by a slip.
#include "readers/ostrzezenia.h"

namespace wira::readers {

void PolaWieluWierszy::dodaj(std::size_t pierwsza_linia, std::size_t ostatnia_linia) {
  ++ile_;
  if (pierwsze_.size() < LIMIT_OSTRZEZEN) pierwsze_.emplace_back(pierwsza_linia, ostatnia_linia);
}

std::vector<std::string> PolaWieluWierszy::ostrzezenia() const {
  std::vector<std::string> teksty;
  for (const auto& [pierwsza, ostatnia] : pierwsze_) {
    teksty.push_back("Wiersze " + std::to_string(pierwsza) + "–" + std::to_string(ostatnia) +
                     ": pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty.");
  }
  // A file with many such fields gets a short banner, not one line per field.
  if (ile_ > pierwsze_.size()) {
    teksty.push_back("Pól w cudzysłowie obejmujących kilka wierszy jest więcej (jeszcze " +
                     std::to_string(ile_ - pierwsze_.size()) + ") – sprawdź cudzysłowy w całym pliku.");
  }
  return teksty;
}

}  // namespace wira::readers

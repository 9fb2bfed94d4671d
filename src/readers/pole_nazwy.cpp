// Splitting field 9 into segments, written by hand: a plain split on one byte.
#include "readers/pole_nazwy.h"

#include "text/znaki.h"

namespace wira::readers {

bool nastepny_segment(std::string_view pole, std::size_t& pozycja, std::string_view& segment) {
  while (pozycja <= pole.size()) {
    const std::size_t koniec = pole.find('|', pozycja);
    const std::size_t dlugosc = (koniec == std::string_view::npos ? pole.size() : koniec) - pozycja;
    segment = text::przytnij_widok(pole.substr(pozycja, dlugosc));
    pozycja += dlugosc + 1;  // past the separator; past the end after the last segment
    if (!segment.empty()) return true;
  }
  return false;
}

}  // namespace wira::readers

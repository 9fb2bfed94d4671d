// Field splitting shared by both readers: double-quote quoting, fields that
// continue over line ends inside quotes, and a limit on the size of one field.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wira::readers {

inline constexpr std::size_t LIMIT_POLA = 131072;

using Wiersz = std::vector<std::u32string>;

// Thrown when one field would grow beyond LIMIT_POLA characters; what() is Polish.
class ZaDlugiePole : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Field splitting one row at a time, so a reader need not hold every row at once.
// The lines must outlive the splitter.
class DzielnikPol {
 public:
  DzielnikPol(const std::vector<std::u32string_view>& linie, char32_t separator)
      : linie_(linie), separator_(separator) {}

  // Fills `wiersz` with the next row, reusing its storage; false when no row is left.
  bool nastepny(Wiersz& wiersz);

 private:
  void czytaj_pole(std::u32string& pole, std::u32string_view& linia, std::size_t& pozycja);
  void czytaj_cytat(std::u32string& pole, std::u32string_view& linia, std::size_t& pozycja);

  const std::vector<std::u32string_view>& linie_;
  char32_t separator_;
  std::size_t nastepna_ = 0;  // index of the line where the next row starts
};

std::vector<Wiersz> podziel_pola(const std::vector<std::u32string_view>& linie, char32_t separator);

}  // namespace wira::readers

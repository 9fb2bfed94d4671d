// Warnings a reader gives beside its records: places that were read as the rules
// say but most likely not as the file's author meant.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace wira::readers {

// At most this many places are named one by one; the rest are counted in one text.
inline constexpr std::size_t LIMIT_OSTRZEZEN = 10;

// Quoted fields that ran over line ends, by the file's line numbers (1-based,
// blank lines counted) of the line where each began and the line where it ended.
class PolaWieluWierszy {
 public:
  void dodaj(std::size_t pierwsza_linia, std::size_t ostatnia_linia);
  std::size_t ile() const { return ile_; }

  // One Polish text per field, in file order, the places beyond LIMIT_OSTRZEZEN
  // counted in a last text; empty when no field ran over a line end.
  std::vector<std::string> ostrzezenia() const;

 private:
  std::vector<std::pair<std::size_t, std::size_t>> pierwsze_;  // at most LIMIT_OSTRZEZEN
  std::size_t ile_ = 0;
};

}  // namespace wira::readers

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

std::vector<Wiersz> podziel_pola(const std::vector<std::u32string_view>& linie, char32_t separator);

}  // namespace wira::readers

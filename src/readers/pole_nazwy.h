// Field 9 of an Elixir-0 order: the payee's name and address as segments split
// by '|'. The name reader and the address reader walk it the same way.
#pragma once

#include <cstddef>
#include <string_view>

namespace wira::readers {

inline constexpr std::size_t POLE_NAZWY = 8;  // 0-based

// The next non-blank trimmed segment of `pole` from `pozycja` on, which moves past
// it; false when none is left. Start with `pozycja` 0.
bool nastepny_segment(std::string_view pole, std::size_t& pozycja, std::string_view& segment);

}  // namespace wira::readers

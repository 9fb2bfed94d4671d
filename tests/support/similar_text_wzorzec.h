// The reference form of similar_text, step by step as its definition reads:
// the oracle for the fast one in tests and its baseline in benchmarks.
#pragma once

#include <cstddef>
#include <string_view>

namespace wira::test {

// Cubic per level and recursive; meant for short test inputs only.
std::size_t similar_text_wzorzec(std::u32string_view a, std::u32string_view b);

}  // namespace wira::test

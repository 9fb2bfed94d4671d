// Characters two texts share, by recursive longest common substrings. The
// earliest start in `a`, then in `b`, wins among equally long substrings, so the
// order of the arguments matters.
#pragma once

#include <cstddef>
#include <string_view>

namespace wira {

std::size_t similar_text(std::u32string_view a, std::u32string_view b);

// The same count by plain dynamic programming, O(|a|·|b|) per level in O(|b|)
// memory; similar_text falls back on it for texts too long for 32-bit positions.
std::size_t similar_text_dp(std::u32string_view a, std::u32string_view b);

}  // namespace wira

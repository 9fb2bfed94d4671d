// Full Unicode default case mapping, independent of any locale (ICU's root
// locale): one character may become several (ß → SS, ﬁ → FI, ŉ → ʼN).
#pragma once

#include <string>
#include <string_view>

namespace wira::text {

std::u32string wielkie(std::u32string_view t);
std::u32string male(std::u32string_view t);
std::string wielkie_utf8(std::string_view t);
std::string male_utf8(std::string_view t);

}  // namespace wira::text

// Standard base64 (RFC 4648, "+" and "/", "=" padding), decoded by hand because
// characters outside the alphabet must be skipped rather than refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::shell {

// The decoded bytes, or nullopt when the text holds a non-ASCII byte or its
// data characters do not end in a complete group (missing or wrong padding,
// one character left over). Other characters outside the alphabet (line
// breaks, blanks) are skipped; "=" before the second character of a group is
// skipped too, and a completed pad ends the data. The empty text gives no bytes.
std::optional<std::string> z_base64(std::string_view tekst);

}  // namespace wira::shell

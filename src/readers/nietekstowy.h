// Files that are no transfer file at all (archives, office documents, PDFs,
// images, other binary data), told by their first bytes or by a NUL byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::readers {

// The Polish refusal, naming what the file looks like and what to do, for a file
// that starts with a known binary signature or holds a NUL byte (outside
// well-formed UTF-16 with its mark); nullopt for a text file.
std::optional<std::string> odmowa_nietekstowego(std::string_view bajty);

}  // namespace wira::readers

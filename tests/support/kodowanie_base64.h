// Standard padded base64, written independently of the program's decoder, for
// the bodies of test requests.
#pragma once

#include <string>
#include <string_view>

namespace wira::test {

std::string base64(std::string_view bajty);

}  // namespace wira::test

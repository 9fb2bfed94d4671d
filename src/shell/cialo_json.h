// The POST body read as JSON, with the rules the routes rely on.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace wira::shell {

// The POST body as a JSON value: {} when empty; nullopt when it is not strict
// UTF-8, starts with a byte-order mark, is not JSON, or nests arrays and
// objects more than 64 deep. The value is what nlohmann's parser makes of the body.
std::optional<nlohmann::json> cialo_json(const std::string& cialo);

}  // namespace wira::shell

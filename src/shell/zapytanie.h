// The one reader of a request target's query, for every route that takes
// values from it: a job's or a run's id, and named parameters.
#pragma once

#include <string>
#include <string_view>

namespace wira::shell {

// The job or run id of a GET target: everything after the last "id=", else
// the whole target, exactly as it arrived (the routes' rule, which treats
// "&" and percent signs after it as part of the id).
std::string id_z_celu(std::string_view cel);

// The value of the first `nazwa`=... pair of the target's query,
// percent-decoded ("+" a space); empty when absent.
std::string parametr_zapytania(std::string_view cel, std::string_view nazwa);

}  // namespace wira::shell

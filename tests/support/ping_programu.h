// The shortest check that a started program serves: its reply to GET /api/ping.
#pragma once

#include <optional>

#include "support/klient_http.h"
#include "support/program.h"

namespace wira::test {

// Starts `program` and asks it GET /api/ping: the parsed reply, or nullopt
// (with the test failed) when it did not start or gave no complete reply.
std::optional<OdpowiedzHttp> ping_po_starcie(Program& program);

}  // namespace wira::test

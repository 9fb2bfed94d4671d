// Driving verification jobs of a running program over HTTP: start a job from a
// request object, poll it to its final record while noting the progress seen,
// read the ping reply. For the integration tests of demo and live mode.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/klient_http.h"
#include "support/kodowanie_base64.h"

namespace wira::test {

struct Przebieg {
  std::string koncowy;                             // the final record's exact text; empty on time-out
  std::vector<std::pair<std::string, int>> kroki;  // distinct progress states seen, in order
  std::chrono::steady_clock::time_point koniec;    // when the final record was first seen
};

class KlientZadan {
 public:
  explicit KlientZadan(unsigned short port) : port_(port) {}

  // One request; a missing reply fails the test and gives an empty reply.
  OdpowiedzHttp zapytaj(const std::string& zadanie) const;
  // POST /api/verify; the job id, or "" after failing the test.
  std::string start(const nlohmann::ordered_json& body) const;
  // Polls every 10 ms until the job leaves "praca"; fails the test after `limit`.
  Przebieg czekaj(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(60)) const;
  // The ping reply, parsed.
  nlohmann::ordered_json ping() const;

 private:
  unsigned short port_;
};

}  // namespace wira::test

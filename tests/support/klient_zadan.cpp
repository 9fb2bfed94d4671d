// Verification jobs over HTTP for the integration tests.
#include "support/klient_zadan.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace wira::test {

// Drives a job from outside the program: start posts the request and extracts the job id, and
// czekaj polls with that id until the state is no longer "praca". Each request goes through
// zapytaj on a connection of its own. Unusable replies are recorded as test failures and the test
// runs on, so callers must expect empty results.
OdpowiedzHttp KlientZadan::zapytaj(const std::string& zadanie) const {
  auto o = rozbierz(wyslij(port_, zadanie).bajty);
  EXPECT_TRUE(o) << "no reply to " << zadanie.substr(0, 200);
  return o.value_or(OdpowiedzHttp{});
}

std::string KlientZadan::start(const nlohmann::ordered_json& body) const {
  const OdpowiedzHttp o = zapytaj(zadanie_post("/api/verify", body.dump()));
  EXPECT_EQ(o.status, 200) << o.cialo;
  std::smatch m;
  // The whole body must match, down to the space after the colon.
  if (!std::regex_match(o.cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) {
    ADD_FAILURE() << "no job id: " << o.cialo;
    return "";
  }
  return m[1];
}

Przebieg KlientZadan::czekaj(const std::string& id, std::chrono::seconds limit) const {
  Przebieg p;
  const auto koniec = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < koniec) {
    const std::string cialo = zapytaj(zadanie_get("/api/job?id=" + id)).cialo;
    // With exceptions turned off, bad JSON comes back as a discarded value, so the failure message
    // can show the text received.
    const auto j = nlohmann::ordered_json::parse(cialo, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ADD_FAILURE() << "job record is not a JSON object: " << cialo;
      return p;
    }
    if (j["stan"] != "praca") {
      p.koncowy = cialo;
      p.koniec = std::chrono::steady_clock::now();
      return p;
    }
    std::pair<std::string, int> krok{j["krok"], j["procent"]};
    // Repeats of the last state are dropped: 10, 10, 20 percent within one step gives two entries.
    // A state shorter than the polling gap may be missed.
    if (p.kroki.empty() || p.kroki.back() != krok) p.kroki.push_back(krok);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "job " << id << " did not end within " << limit.count() << " s";
  return p;
}

nlohmann::ordered_json KlientZadan::ping() const {
  const OdpowiedzHttp o = zapytaj(zadanie_get("/api/ping"));
  EXPECT_EQ(o.status, 200) << o.cialo;
  return nlohmann::ordered_json::parse(o.cialo, nullptr, false);
}

}  // namespace wira::test

// Starting a program and pinging it once.
#include "support/ping_programu.h"

#include <gtest/gtest.h>

namespace wira::test {

// Starts the program, waits for its port and sends one ping; port 0 counts as a failed start, and
// then no request is made.
std::optional<OdpowiedzHttp> ping_po_starcie(Program& program) {
  program.uruchom();
  const unsigned short port = program.czekaj_na_start();
  if (port == 0) {
    ADD_FAILURE() << "the program did not start";
    return std::nullopt;
  }
  auto o = rozbierz(wyslij(port, zadanie_get("/api/ping")).bajty);
  EXPECT_TRUE(o) << "no complete reply to GET /api/ping";
  return o;
}

}  // namespace wira::test

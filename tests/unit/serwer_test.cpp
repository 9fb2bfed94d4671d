// Creating the server: the port it binds and the reason it gives when it cannot.
#include "shell/serwer.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::shell {
namespace {

TEST(ShellSerwer, PortZeroKeepsTheChosenPortAndBindingATakenPortFailsWithAReason) {
  std::string blad;
  auto pierwszy = Serwer::utworz(0, blad);
  ASSERT_TRUE(pierwszy) << blad;
  EXPECT_NE(pierwszy->port(), 0);
  auto drugi = Serwer::utworz(pierwszy->port(), blad);
  EXPECT_FALSE(drugi);
  EXPECT_FALSE(blad.empty());
}

}  // namespace
}  // namespace wira::shell

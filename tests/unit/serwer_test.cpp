// Creating the server: the port it binds and the reason it gives when it cannot.
#include "shell/serwer.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::shell {
namespace {

TEST(ShellSerwer, PortZeroKeepsTheChosenPortAndBindingATakenPortFailsWithAReason) {
  auto pierwszy = Serwer::utworz(0);
  ASSERT_TRUE(pierwszy.ok()) << pierwszy.blad();
  ASSERT_NE(*pierwszy, nullptr);
  EXPECT_NE((*pierwszy)->port(), 0);
  auto drugi = Serwer::utworz((*pierwszy)->port());
  ASSERT_FALSE(drugi.ok());
  EXPECT_FALSE(drugi.blad().empty());
}

}  // namespace
}  // namespace wira::shell

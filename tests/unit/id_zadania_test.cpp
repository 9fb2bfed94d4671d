// Job ids: fresh ones.
#include "shell/id_zadania.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace wira::shell {
namespace {

// Draws 1000 job ids in one process; regex_match tests the whole id, and the set drops repeats, so
// a size of 1000 means none occurred.
TEST(IdZadania, TwelveLowerCaseHexDigitsEachTimeNew) {
  std::set<std::string> widziane;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = nowy_id_zadania();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}"))) << id;
    widziane.insert(id);
  }
  EXPECT_EQ(widziane.size(), 1000u);
}

}  // namespace
}  // namespace wira::shell

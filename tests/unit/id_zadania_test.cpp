// Job ids: fresh ones, and the one a request's target names.
#include "shell/id_zadania.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wira::shell {
namespace {

TEST(IdZadania, TwelveLowerCaseHexDigitsEachTimeNew) {
  std::set<std::string> widziane;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = nowy_id_zadania();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}"))) << id;
    widziane.insert(id);
  }
  EXPECT_EQ(widziane.size(), 1000u);
}

TEST(IdZadania, TakenAfterTheLastIdEqualsExactlyAsItArrives) {
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"/api/job?id=abc", "abc"},     {"/api/job?id=abc&t=1", "abc&t=1"},
      {"/api/job?id=x&id=y", "y"},    {"/api/jobs?id=abc", "abc"},
      {"/api/job?id=%61bc", "%61bc"}, {"/api/job?id=", ""},
      {"/api/job", "/api/job"},       {"/api/jobid=q", "q"},
  };
  for (const auto& [cel, id] : przypadki) EXPECT_EQ(id_z_celu(cel), id) << cel;
}

}  // namespace
}  // namespace wira::shell

// The query reader: the id rule of the job and history routes, and named
// parameters of the flat file's import.
#include "shell/zapytanie.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wira::shell {
namespace {

TEST(Zapytanie, IdIsTakenAfterTheLastIdEqualsExactlyAsItArrives) {
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"/api/job?id=abc", "abc"},     {"/api/job?id=abc&t=1", "abc&t=1"},
      {"/api/job?id=x&id=y", "y"},    {"/api/jobs?id=abc", "abc"},
      {"/api/job?id=%61bc", "%61bc"}, {"/api/job?id=", ""},
      {"/api/job", "/api/job"},       {"/api/jobid=q", "q"},
  };
  for (const auto& [cel, id] : przypadki) EXPECT_EQ(id_z_celu(cel), id) << cel;
}

TEST(Zapytanie, ParameterIsTheFirstPairOfThatNamePercentDecoded) {
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"/i?plik=20261220.7z", "20261220.7z"},
      {"/i?a=1&plik=x&plik=y", "x"},
      {"/i?plik=a%2Fb%20c+d", "a/b c d"},
      {"/i?plik=%C5%BC", "\xC5\xBC"},
      {"/i?plik=50%", "50%"},  // a percent sign without two hex digits stays
      {"/i?plik=%4", "%4"},    // cut short
      {"/i?plik=%zz", "%zz"},  // not hex
      {"/i?pliki=x", ""},      // another name that begins alike
      {"/i?xplik=x", ""},
      {"/i?plik", ""},  // a name without a value
      {"/i?plik=", ""},
      {"/i", ""},
      {"/i/plik=x", ""},  // not in the query
  };
  for (const auto& [cel, wartosc] : przypadki) EXPECT_EQ(parametr_zapytania(cel, "plik"), wartosc) << cel;
}

}  // namespace
}  // namespace wira::shell

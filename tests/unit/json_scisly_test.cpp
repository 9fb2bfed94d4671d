// Strict reading of JSON text: what nlohmann's parser would let through is refused.
#include "text/json_scisly.h"

#include <gtest/gtest.h>

#include <string>

namespace wira {
namespace {

TEST(CzytajJson, RefusesAMarkIllFormedUtf8AndNonJson) {
  const struct {
    std::string tekst;
    bool dozwolony, json;
  } przypadki[] = {
      {R"({"a": "Łódź"})", true, true},
      {"[1, 2]", true, true},
      {"\xEF\xBB\xBF{}", false, false},  // nlohmann would skip the mark
      {" \xEF\xBB\xBF{}", true, false},  // not at the start: no JSON either
      {"{\"a\": \"\xC5\"}", false, false},
      {"{\"a\": \"\xED\xA0\x80\"}", false, false},  // a surrogate
      {"{\"a\": 1", true, false},
      {"{} {}", true, false},
      {"", true, false},
  };
  for (const auto& p : przypadki) {
    EXPECT_EQ(tekst_json_dozwolony(p.tekst).ok(), p.dozwolony) << testing::PrintToString(p.tekst);
    EXPECT_EQ(czytaj_json(p.tekst).has_value(), p.json) << testing::PrintToString(p.tekst);
  }
  EXPECT_EQ(czytaj_json(R"({"a": "Łódź"})")->at("a"), "Łódź");
}

}  // namespace
}  // namespace wira

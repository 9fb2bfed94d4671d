// The worker's parameters read from a verification request's members.
#include "shell/parametry_zadania.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/czas.h"

namespace wira::shell {
namespace {

// No member is required. A body of another JSON type counts as an empty object and is not an
// error.
TEST(ParametryZadania, DefaultsWhenOnlyTheFileIsGiven) {
  // A body that is no object has none of the members either.
  for (const nlohmann::json& body :
       {nlohmann::json::object(), nlohmann::json::array({1}), nlohmann::json(7)}) {
    SCOPED_TRACE(body.dump());
    const auto p = czytaj_parametry(body);
    ASSERT_TRUE(p.ok()) << p.blad();
    EXPECT_EQ(p->filename, "plik");
    EXPECT_DOUBLE_EQ(p->prog, 0.62);
    EXPECT_EQ(p->data, dzisiaj_lokalnie());
    EXPECT_FALSE(p->nip_check);
  }
}

// Numbers, booleans and text holding a number are all accepted, with spaces around the text
// ignored. No range is enforced here: -3 and 2.0 pass through.
TEST(ParametryZadania, ThresholdConversions) {
  const std::vector<std::pair<std::string, double>> przypadki = {
      {R"(0.7)", 0.7}, {R"("0.7")", 0.7}, {R"(" 0.7 ")", 0.7}, {R"("+.5")", 0.5}, {R"("1e-1")", 0.1},
      {R"(1)", 1.0},   {R"(-3)", -3.0},   {R"(true)", 1.0},    {R"(false)", 0.0}, {R"("2")", 2.0},
  };
  for (const auto& [wartosc, prog] : przypadki) {
    SCOPED_TRACE(wartosc);
    EXPECT_DOUBLE_EQ(czytaj_parametry({{"prog", nlohmann::json::parse(wartosc)}})->prog, prog);
  }
  // A null threshold is an error, while an absent one gives 0.62. Text must be a number to its
  // end, with a decimal point: "0,7" and "0.7x" both fail.
  for (const std::string wartosc :
       {R"("abc")", "null", R"("0,7")", R"("")", "[]", "{}", R"("0.7x")", R"("+-1")"}) {
    SCOPED_TRACE(wartosc);
    const auto p = czytaj_parametry({{"prog", nlohmann::json::parse(wartosc)}});
    ASSERT_FALSE(p.ok()) << "accepted";
    // The message quotes the value as JSON, so a text appears with its quotation marks.
    EXPECT_EQ(p.blad(), "Nieprawidłowy próg podobieństwa: " + nlohmann::json::parse(wartosc).dump());
    EXPECT_EQ(p.rodzaj(), RodzajBledu::zwykly);
  }
}

TEST(ParametryZadania, FalsyValuesGiveTodayAndNoCheck) {
  // Each value is tried for both members at once, as they share the same notion of an empty value.
  for (const std::string wartosc : {"null", "false", "0", "0.0", R"("")", "[]", "{}"}) {
    SCOPED_TRACE(wartosc);
    const nlohmann::json v = nlohmann::json::parse(wartosc);
    const ParametryZadania p = *czytaj_parametry({{"data", v}, {"nip_check", v}});
    EXPECT_EQ(p.data, dzisiaj_lokalnie());
    EXPECT_FALSE(p.nip_check);
  }
  // Any text that is not empty switches the check on, even "false" or a single space, and so does
  // a list whose only element is 0.
  for (const std::string wartosc : {"true", R"("false")", "1", "[0]", R"({"a": 0})", R"(" ")"}) {
    SCOPED_TRACE(wartosc);
    EXPECT_TRUE(czytaj_parametry({{"nip_check", nlohmann::json::parse(wartosc)}})->nip_check);
  }
}

// The date is not validated here: 2026-13-45 comes out as it went in, and the file name keeps its
// leading space.
TEST(ParametryZadania, TextPassesUnchangedAndOtherValuesBecomeTheirJsonText) {
  const ParametryZadania p =
      *czytaj_parametry({{"filename", " Przelewy grudzień.csv"}, {"data", "2026-13-45"}});
  EXPECT_EQ(p.filename, " Przelewy grudzień.csv");
  EXPECT_EQ(p.data, "2026-13-45");
  const ParametryZadania q =
      *czytaj_parametry(nlohmann::json::parse(R"({"filename": null, "data": [1, "a"]})"));
  // A null name becomes the text "null", whereas a null date means today.
  EXPECT_EQ(q.filename, "null");
  // The space after the comma matters: a plain `dump()` of this value would give [1,"a"] without
  // it.
  EXPECT_EQ(q.data, R"([1, "a"])");
  EXPECT_EQ(czytaj_parametry({{"filename", 12}})->filename, "12");
  // An empty name is kept; "plik" stands in only for an absent one.
  EXPECT_EQ(czytaj_parametry({{"filename", ""}})->filename, "");
}

}  // namespace
}  // namespace wira::shell

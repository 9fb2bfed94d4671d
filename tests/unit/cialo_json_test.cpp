// The POST body's JSON: bodies with long texts, which are cut out before parsing,
// read exactly as the parser reads them whole, and are refused exactly when it refuses them.
#include "shell/cialo_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wira::shell {
namespace {

// What the parser makes of the body read whole; nullopt when it refuses it.
std::optional<nlohmann::json> wprost(const std::string& cialo) {
  auto wartosc = nlohmann::json::parse(cialo, nullptr, /*allow_exceptions=*/false);
  if (wartosc.is_discarded()) return std::nullopt;
  return wartosc;
}

std::string dlugi(char z, std::size_t ile = 5000) { return std::string(ile, z); }

TEST(CialoJson, LongTextsReadAsTheParserReadsTheWholeBody) {
  const std::string a = dlugi('A'), b = dlugi('b', 9000), zl = "zażółć" + dlugi('Q');
  const std::vector<std::string> ciala = {
      R"({"data_b64": ")" + a + R"(", "filename": "f.csv"})",
      R"({"filename": "f.csv", "data_b64": ")" + a + R"("})",
      // Short texts, member names, escaped and nested texts around and between the long ones.
      R"({"x": "kr\u00f3tki", ")" + b + R"(": 1, "lista": [")" + a + R"(", "s", {"g": ")" + zl +
          R"("}], "ostatni": ")" + b + R"("})",
      "\"" + a + "\"",
      " [ \"" + a + "\" , \"" + b + "\" ] ",
      // A long text with an escape is left to the parser, and read with it.
      R"({"data_b64": ")" + a + R"(\n\"x\"", "n": ")" + b + R"("})",
      R"({"data_b64": ")" + a + R"(", "data_b64": "drugi"})",  // a repeated member, as the parser keeps it
      R"({"data_b64": ")" + a + R"(", "data_b64": ")" + b + R"("})",
  };
  for (const std::string& cialo : ciala) {
    SCOPED_TRACE(cialo.substr(0, 60));
    const auto oczekiwany = wprost(cialo);
    ASSERT_TRUE(oczekiwany.has_value());
    const auto wynik = cialo_json(cialo);
    ASSERT_TRUE(wynik.ok()) << wynik.blad();
    EXPECT_EQ(*wynik, *oczekiwany);
  }
}

TEST(CialoJson, BodiesWithLongTextsAreRefusedWhenTheParserRefusesThem) {
  const std::string a = dlugi('A');
  const std::vector<std::string> ciala = {
      "[\"" + a + "\": 1]",                          // a text where only a member name may stand
      R"({"data_b64": ")" + a,                       // never closed
      R"({"data_b64": ")" + a + "\"",                // object never closed
      R"({"data_b64": ")" + a + "\t" + a + R"("})",  // a control character inside
      R"({"data_b64": ")" + a + R"(" "x": 1})",      // no comma
      R"({"data_b64": ")" + a + R"("} x)",           // something after the value
      R"({"data_b64": ")" + a + R"(\q"})",           // a bad escape
  };
  for (const std::string& cialo : ciala) {
    SCOPED_TRACE(cialo.substr(cialo.size() > 40 ? cialo.size() - 40 : 0));
    ASSERT_FALSE(wprost(cialo).has_value());
    const auto wynik = cialo_json(cialo);
    ASSERT_FALSE(wynik.ok());
    EXPECT_EQ(wynik.blad(), BLAD_JSON);
  }
}

TEST(CialoJson, EmptyBomInvalidUtf8AndDeepNesting) {
  ASSERT_TRUE(cialo_json("").ok());
  EXPECT_EQ(*cialo_json(""), nlohmann::json::object());
  const std::pair<std::string, const char*> odrzucone[] = {
      {"\xEF\xBB\xBF{}", BLAD_BOM},
      {R"({"data_b64": ")" + dlugi('A') + "\xC3(\"}", BLAD_UTF8},
      {"\xFF", BLAD_UTF8},
      {std::string(65, '[') + std::string(65, ']'), BLAD_ZAGNIEZDZENIA},
      {"{", BLAD_JSON},
  };
  for (const auto& [cialo, powod] : odrzucone) {
    const auto wynik = cialo_json(cialo);
    ASSERT_FALSE(wynik.ok()) << cialo.substr(0, 40);
    EXPECT_EQ(wynik.blad(), powod) << cialo.substr(0, 40);
  }
  EXPECT_TRUE(cialo_json(std::string(64, '[') + "\"" + dlugi('A') + "\"" + std::string(64, ']')).ok());
  // Brackets inside a long text are not nesting.
  EXPECT_TRUE(cialo_json("[\"" + dlugi('[') + "\"]").ok());
}

}  // namespace
}  // namespace wira::shell

// The flat file's hash chain against chains computed once with Python's hashlib.
#include "plik_plaski/lancuch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fixture_bajty.h"

namespace wira::plik_plaski {
namespace {

TEST(LancuchPlikuPlaskiego, MatchesAnIndependentComputation) {
  const auto przypadki =
      nlohmann::json::parse(test::wczytaj_plik(test::fixture("plik_plaski/lancuchy.json")));
  ASSERT_GE(przypadki.size(), 5u);
  for (const auto& p : przypadki) {
    const std::string data = p["data"], nip = p["nip"], konto = p["konto"];
    const int rundy = p["rundy"];
    EXPECT_EQ(do_hex(skrot_pary(data, nip, konto, rundy)), p["skrot"].get<std::string>())
        << data << " " << nip << " " << konto << " rounds " << rundy;
  }
}

// The ministry's published vectors: a pair, and a NIP with the candidate the
// mask XX12406960YYYXXXXXXXXXXXXX makes of account 71124069606666000007118600.
TEST(LancuchPlikuPlaskiego, MatchesThePublishedVectors) {
  struct Przypadek {
    const char* nip;
    const char* konto;
    const char* skrot;
  } przypadki[] = {
      {"5512393471", "51195000012006007341830002",
       "140bebae8e72c6d3bbe805244870e3cb72f8408d6c6ea0eaa012347aaa686f3c"
       "94e63ff4e3fb3dd1297aa0337a03375deef687fbffca36ca5fffb1ed0d142774"},
      {"7740001454", "XX12406960666XXXXXXXXXXXXX",
       "db387083c45fa318d4c7a13a7d7e1375d0ec0d4fe49479578574fd82b5408b80"
       "382bc7e9abbe561e07a05f0915419fbf53e4674491edea63f1573702504b4487"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(do_hex(skrot_pary("20240725", p.nip, p.konto, 5000)), p.skrot) << p.nip << " " << p.konto;
}

}  // namespace
}  // namespace wira::plik_plaski

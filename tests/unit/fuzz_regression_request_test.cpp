// Inputs kept from fuzzing the request side (tests/fixtures/fuzz/post_body and
// asset_path), fed through the same functions as the fuzz targets: a POST body
// is refused or read into job parameters, and no asset path leaves the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "shell/handler.h"
#include "shell/parametry_zadania.h"
#include "shell/zadania.h"
#include "support/fixture_bajty.h"
#include "support/kontekst_testowy.h"
#include "support/temp_dir.h"

namespace wira::shell {
namespace {

namespace fs = std::filesystem;

// Everything a POST body goes through before a job runs; whether it got that far.
bool do_parametrow(const std::string& cialo) {
  const auto body = cialo_json(cialo);
  // A refused body has no value to dereference, so it must stop here.
  if (!body) return false;
  return przygotuj_zadanie(*body).has_value();
}

std::string zagniezdzone(int glebokosc, const std::string& srodek = "") {
  // The object itself is the first level, so only glebokosc - 1 arrays are added: 3 gives
  // {"filename": [[srodek]]}. The depth must be at least 1, since a negative count would turn into
  // a huge string length.
  return R"({"filename": )" + std::string(glebokosc - 1, '[') + srodek + std::string(glebokosc - 1, ']') +
         "}";
}

TEST(FuzzRegressionRequest, KeptPostBodiesAreRefusedOrRead) {
  int ile = 0;
  for (const auto& wpis : fs::directory_iterator(test::fixture("fuzz/post_body"))) {
    SCOPED_TRACE(wpis.path().filename().string());
    std::string bajty = test::wczytaj_plik(wpis.path().string());
    // "@METHOD TARGET\n...\n\nbody": the body part.
    if (bajty.starts_with('@')) {
      const auto koniec = bajty.find("\n\n");
      // Skips both newlines of the blank line. An input with no blank line has no body and is
      // tried as an empty one.
      bajty = koniec == std::string::npos ? "" : bajty.substr(koniec + 2);
    }
    // Refused and read are both fine, so the result is dropped; only an exception fails.
    EXPECT_NO_THROW(do_parametrow(bajty));
    ++ile;
  }
  // Without a minimum, an emptied directory would pass with nothing tried.
  EXPECT_GE(ile, 10);
}

TEST(FuzzRegressionRequest, DeeplyNestedBodyIsRefusedNotCopied) {
  // Ten thousand levels in `filename` overflowed the stack while the job's
  // members were copied.
  const std::string gleboki = test::wczytaj_plik(test::fixture("fuzz/post_body/failed-deep-filename"));
  // Checks for the nesting error itself, so that a refusal for some other reason does not pass.
  EXPECT_EQ(cialo_json(gleboki).blad(), BLAD_ZAGNIEZDZENIA);
  test::KontekstTestowy t;
  EXPECT_EQ(Handler{t.k}.skieruj({"POST", "/api/verify", {}, gleboki}).status, 400);
  // The quit route must refuse the body too: no action may be left to run after the response is
  // sent.
  EXPECT_EQ(Handler{t.k}.skieruj({"POST", "/api/quit", {}, gleboki}).po_wyslaniu, nullptr);
}

// 64 levels pass and 65 do not. The thousand brackets inside a text do not count, even after an
// escaped quote, which must not be taken for the end of the text.
TEST(FuzzRegressionRequest, NestingLimitCountsOnlyBracketsOutsideTexts) {
  const struct {
    std::string cialo;
    bool przyjete;
  } przypadki[] = {
      {zagniezdzone(64), true},
      {zagniezdzone(65), false},
      {R"({"filename": ")" + std::string(1000, '[') + R"("})", true},
      {R"({"filename": "\")" + std::string(1000, '{') + R"("})", true},
      {zagniezdzone(64, R"("\\")"), true},
      {zagniezdzone(65, R"("\\")"), false},
  };
  for (const auto& [cialo, przyjete] : przypadki)
    EXPECT_EQ(cialo_json(cialo).ok(), przyjete) << cialo.substr(0, 80);
  // The deepest accepted body also gets through przygotuj_zadanie, although its filename is nested
  // arrays and not a text.
  EXPECT_TRUE(do_parametrow(zagniezdzone(64)));
}

// The served directory is "prog" inside a temporary one, with a single asset in it. Files with the
// secret text lie around it where an escape could land: in the parent, in siblings whose names
// begin with "prog", which a plain prefix comparison would let through, and in a directory with a
// backslash in its name.
class FuzzRegressionRequestAsset : public ::testing::Test {
 protected:
  void SetUp() override {
    zapisz(katalog_ / "assets" / "a.css", "css");
    for (const fs::path& p :
         {tmp_.sciezka() / "sekret.txt", tmp_.sciezka() / "prog-zly" / "sekret.txt",
          tmp_.sciezka() / "progzly" / "assets" / "sekret.txt", tmp_.sciezka() / "prog\\.." / "sekret.txt"})
      zapisz(p, SEKRET);
  }
  static void zapisz(const fs::path& plik, const std::string& tresc) {
    fs::create_directories(plik.parent_path());
    // The temporary stream is closed at the end of the statement, so the content is written before
    // a request reads it.
    std::ofstream(plik, std::ios::binary) << tresc;
  }
  Odpowiedz get(const std::string& cel) const { return Handler{t_.k}.skieruj({"GET", cel, {}, ""}); }
  static constexpr const char* SEKRET = "SEKRET-POZA-KATALOGIEM";
  // The order of these members matters: katalog_ is built from tmp_, and t_ from katalog_.
  test::KatalogTymczasowy tmp_;
  const fs::path katalog_ = tmp_.sciezka() / "prog";
  test::KontekstTestowy t_{katalog_};
};

TEST_F(FuzzRegressionRequestAsset, KeptPathsNeverLeaveTheDirectory) {
  int ile = 0;
  for (const auto& wpis : fs::directory_iterator(test::fixture("fuzz/asset_path"))) {
    const std::string wejscie = test::wczytaj_plik(wpis.path().string());
    SCOPED_TRACE(wpis.path().filename().string() + ": " + wejscie);
    // The same input is tried against the plain directory, one with a trailing slash, and the
    // root.
    for (const fs::path& katalog : {katalog_, fs::path(katalog_.string() + "/"), fs::path("/")}) {
      const auto sciezka = sciezka_w_katalogu(katalog, wejscie);
      if (!sciezka) continue;
      // Compares path text only, so the file need not exist. An empty result means no relative
      // path could be formed, and a ".." part means the path climbs out.
      const fs::path wzgledna = sciezka->lexically_relative(katalog.lexically_normal());
      EXPECT_FALSE(wzgledna.empty()) << *sciezka;
      EXPECT_EQ(std::find(wzgledna.begin(), wzgledna.end(), ".."), wzgledna.end()) << *sciezka;
    }
    const std::string cel = wejscie.starts_with('/') ? wejscie : "/assets/" + wejscie;
    // Whatever the status, the body must not hold the secret text.
    EXPECT_EQ(get(cel).cialo.find(SEKRET), std::string::npos);
    ++ile;
  }
  EXPECT_GE(ile, 10);
}

TEST_F(FuzzRegressionRequestAsset, EscapesAreRefusedAndTheAssetIsServed) {
  EXPECT_EQ(get("/assets/a.css").cialo, "css");
  // Climbs to the parent and comes back into "prog". It is served because the resolved path
  // decides, not the presence of "..", and the query is not part of the file name.
  EXPECT_EQ(get("/assets/../../prog/assets/a.css?v=1").cialo, "css");
  for (const char* cel : {"/assets/../../sekret.txt", "/assets/../../prog-zly/sekret.txt",
                          "/assets/%2e%2e/%2e%2e/sekret.txt", "/assets/..\\..\\sekret.txt",
                          "/assets/../../prog\\../sekret.txt", "/assets//..//../progzly/assets/sekret.txt"})
    EXPECT_EQ(get(cel).status, 404) << cel;
  // The explicit length keeps the zero byte and what follows it; built without it, the string
  // would end at assets/a.css, an existing asset.
  EXPECT_FALSE(
      sciezka_w_katalogu(katalog_, std::string("assets/a.css\0/../../../sekret.txt", 34)).has_value());
}

}  // namespace
}  // namespace wira::shell

// The flat file's routes without a server: the list of days, the download's
// refusals, and the import's plan for its streamed body.
#include "shell/trasy_pliku_plaskiego.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "limity.h"
#include "shell/plik_plaski_procesu.h"
#include "support/kontekst_testowy.h"
#include "support/temp_dir.h"
#include "support/zadania_testowe.h"

namespace wira::shell {
namespace {

namespace fs = std::filesystem;

// Exercises the flat file routes over a temporary data directory, with the tests standing in for
// the server. An import has two stages: a plan names the file and size limit for the incoming
// body, then its po_odczycie callback, run once the body is on disk, either refuses it or starts a
// job. The tests write the planned file themselves between those stages and check that it is gone
// afterwards. Bodies that were never streamed go through a separate handler.
class TrasyPlikuPlaskiego : public ::testing::Test {
 protected:
  fs::path katalog() const { return katalog_pliku_plaskiego(tmp_.sciezka()); }

  test::KatalogTymczasowy tmp_;
  test::KontekstTestowy t_{{}, tmp_.sciezka()};
};

TEST_F(TrasyPlikuPlaskiego, NoDaysImportedListsNone) {
  const Odpowiedz o = obsluz_plik_plaski_lista(t_.k);
  EXPECT_EQ(o.status, 200);
  EXPECT_EQ(o.cialo, R"({"dni": []})");
}

TEST_F(TrasyPlikuPlaskiego, DownloadRefusesBadBodiesAndTheDemoMode) {
  struct Przypadek {
    bool demo;
    nlohmann::json body;
    std::string cialo;
  };
  // A date given as a number is refused with the same text as an incomplete one. The demo row
  // carries a well-formed date, so its refusal comes from the mode alone.
  const std::vector<Przypadek> przypadki = {
      {false, nlohmann::json::array(), R"({"blad": "nieprawidlowe zadanie"})"},
      {false, {{"data", "2026-12"}}, R"j({"blad": "nieprawidlowa data (oczekiwano RRRR-MM-DD)"})j"},
      {false, {{"data", 20261221}}, R"j({"blad": "nieprawidlowa data (oczekiwano RRRR-MM-DD)"})j"},
      {true,
       {{"data", "2026-12-21"}},
       R"({"blad": "W trybie demo program nie łączy się z siecią: wczytaj plik płaski z dysku"})"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.body.dump());
    // The context is shared by all rows, so the mode is set again for each one.
    t_.k.demo = p.demo;
    const Odpowiedz o = obsluz_plik_plaski_pobierz(t_.k, p.body);
    EXPECT_EQ(o.status, 400);
    EXPECT_EQ(o.cialo, p.cialo);
  }
}

TEST_F(TrasyPlikuPlaskiego, OnlyTheImportTargetIsStreamedToAFileInTheFlatFilesDirectory) {
  // Both targets get a plan, with or without a file name in the query, because a missing name is
  // refused only after the body has been read.
  for (const char* cel : {"/api/plik-plaski/import", "/api/plik-plaski/import?plik=a.7z"}) {
    SCOPED_TRACE(cel);
    EXPECT_TRUE(cel_importu_pliku_plaskiego(cel));
    const auto plan = plan_importu(t_.k, cel);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->plik.parent_path(), katalog());
    EXPECT_FALSE(fs::exists(plan->plik)) << "the server makes the file";
    EXPECT_EQ(plan->limit, MAX_PLIK_PLASKI);
    // The plan carries a ready answer for the case where the body cannot be written to disk.
    EXPECT_EQ(plan->bez_zapisu.status, 500);
    EXPECT_EQ(plan->bez_zapisu.cialo, R"({"blad": "nie mozna zapisac pliku w katalogu danych"})");
  }
  // A longer path, a shorter one and the bare parent must all fail, so the path before the query
  // has to match exactly.
  for (const char* cel :
       {"/api/plik-plaski/importx", "/api/plik-plaski/impor", "/api/plik-plaski", "/api/verify"}) {
    EXPECT_FALSE(cel_importu_pliku_plaskiego(cel)) << cel;
    EXPECT_FALSE(plan_importu(t_.k, cel)) << cel;
  }
  // Two plans for the same target must name different files, otherwise simultaneous uploads would
  // overwrite each other.
  EXPECT_NE(plan_importu(t_.k, "/api/plik-plaski/import")->plik,
            plan_importu(t_.k, "/api/plik-plaski/import")->plik);
}

TEST_F(TrasyPlikuPlaskiego, AStreamedBodyWithoutANameIsRemovedAndRefused) {
  const auto plan = plan_importu(t_.k, "/api/plik-plaski/import?inne=1");
  ASSERT_TRUE(plan);
  // Plays the server's part. The stream is a temporary, so the file is complete and closed before
  // the callback runs.
  std::ofstream(plan->plik, std::ios::binary) << "dane";
  const Odpowiedz o = plan->po_odczycie();
  EXPECT_EQ(o.status, 400);
  EXPECT_EQ(o.cialo, R"j({"blad": "brak nazwy pliku (?plik=RRRRMMDD.7z)"})j");
  EXPECT_FALSE(fs::exists(plan->plik));
}

// A job that owns the file: it goes however the import ends.
TEST_F(TrasyPlikuPlaskiego, AStreamedBodyWithANameBecomesAnImportJob) {
  const auto plan = plan_importu(t_.k, "/api/plik-plaski/import?plik=20261221.txt");
  ASSERT_TRUE(plan);
  std::ofstream(plan->plik, std::ios::binary) << "to nie jest plik plaski";
  const std::string rekord = test::czekaj_na_koniec(t_.k, test::job_id(plan->po_odczycie()));
  // Only the start of the record is compared: the job must end in an error, whatever its message
  // says.
  EXPECT_EQ(rekord.rfind(R"({"stan": "blad", "blad": ")", 0), 0u) << rekord;
  EXPECT_FALSE(fs::exists(plan->plik));
  // A failed import must not leave a day in the list.
  EXPECT_EQ(obsluz_plik_plaski_lista(t_.k).cialo, R"({"dni": []})");
}

TEST_F(TrasyPlikuPlaskiego, AnImportBodyNotStreamedIsAnsweredByWhatItLacks) {
  struct Przypadek {
    std::string cel, cialo;
    int status;
    std::string odpowiedz;
  };
  // The rows fix the order of the checks: the name comes first, so a body without one is still
  // told about the name, then emptiness, and only then the failure to store.
  const std::vector<Przypadek> przypadki = {
      {"/api/plik-plaski/import", "", 400, R"j({"blad": "brak nazwy pliku (?plik=RRRRMMDD.7z)"})j"},
      {"/api/plik-plaski/import", "dane", 400, R"j({"blad": "brak nazwy pliku (?plik=RRRRMMDD.7z)"})j"},
      {"/api/plik-plaski/import?plik=a.7z", "", 400, R"({"blad": "pusty plik"})"},
      // In memory only when no file could be made: the data directory has no room.
      {"/api/plik-plaski/import?plik=a.7z", "dane", 500,
       R"({"blad": "nie mozna zapisac pliku w katalogu danych"})"},
  };
  for (const auto& p : przypadki) {
    const Odpowiedz o = obsluz_plik_plaski_import({"POST", p.cel, {}, p.cialo});
    EXPECT_EQ(o.status, p.status) << p.cel << " " << p.cialo;
    EXPECT_EQ(o.cialo, p.odpowiedz) << p.cel << " " << p.cialo;
  }
}

}  // namespace
}  // namespace wira::shell

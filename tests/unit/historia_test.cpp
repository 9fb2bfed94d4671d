// The history of checks over a temporary directory: saving byte for byte,
// the list newest first, reading, removing, damaged run files and index,
// and a directory that cannot be written.
#include "historia/historia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "historia/plik_atomowy.h"
#include "support/temp_dir.h"

namespace wira::historia {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A result document in the program's text form, with Polish letters and an escaped quote.
std::string dokument(const std::string& plik, const std::string& czas, int zgodne = 1) {
  std::string przelewy;
  for (int i = 1; i <= zgodne; ++i)
    przelewy += std::string(i > 1 ? ", " : "") + R"({"lp": )" + std::to_string(i) +
                R"(, "nazwa": "Zakład \"Łąka\" ], \"podsumowanie\": ", "status": "ZGODNY"})";
  return R"({"przelewy": [)" + przelewy + R"(], "podsumowanie": {"ZGODNY": )" + std::to_string(zgodne) +
         R"(}, "meta": {"plik": ")" + plik +
         R"(", "format": "csv", "kodowanie": "utf-8-sig", "data": "2026-12-20", "liczba": )" +
         std::to_string(zgodne) + R"(, "unikalne_konta": 1, "blad_api": null, "licznik": {}, "czas": ")" +
         czas + R"(", "demo": true}})";
}

std::vector<std::string> idy(const std::vector<Przebieg>& lista) {
  std::vector<std::string> w;
  for (const auto& p : lista) w.push_back(p.id + (p.uszkodzony ? " uszkodzony" : ""));
  return w;
}

class HistoriaTest : public ::testing::Test {
 protected:
  std::filesystem::path katalog() const { return tmp_.sciezka() / "historia"; }
  void nadpisz(const std::string& nazwa, const std::string& tresc) {
    std::ofstream(katalog() / nazwa, std::ios::binary | std::ios::trunc) << tresc;
  }

  test::KatalogTymczasowy tmp_;
  Historia h_{katalog()};
};

TEST_F(HistoriaTest, SavedRunIsListedAndReadBackByteForByte) {
  const std::string d = dokument("przelewy maj.csv", "2026-12-20T10:00:00", 3);
  ASSERT_EQ(h_.zapisz("0123456789ab", d), std::nullopt);

  const auto odczyt = h_.wczytaj("0123456789ab");
  ASSERT_EQ(odczyt.stan, Odczyt::Stan::jest);
  EXPECT_EQ(odczyt.dokument, d);
  const auto lista = h_.lista();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(
      przebieg_json(lista[0]).dump(),
      R"({"id":"0123456789ab","czas":"2026-12-20T10:00:00","plik":"przelewy maj.csv","data":"2026-12-20",)"
      R"("liczba":3,"podsumowanie":{"ZGODNY":3},"demo":true})");

#ifndef _WIN32  // on Windows the per-user LOCALAPPDATA folder already keeps others out
  // Only the user may read the run, its index and the directory.
  struct stat st {};
  ASSERT_EQ(stat((katalog() / "0123456789ab.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((katalog() / NAZWA_INDEKSU).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((katalog() / NAZWA_BLOKADY_INDEKSU).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(katalog().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
  // No temporary file is left behind: the run, the index and the index's lock file.
  std::vector<std::string> pliki;
  for (const auto& e : std::filesystem::directory_iterator(katalog()))
    pliki.push_back(e.path().filename().string());
  std::sort(pliki.begin(), pliki.end());
  EXPECT_THAT(pliki, ElementsAre("0123456789ab.json", NAZWA_INDEKSU, NAZWA_BLOKADY_INDEKSU));
}

TEST_F(HistoriaTest, ListIsNewestFirstAndTheLaterSaveFirstWithinOneSecond) {
  ASSERT_FALSE(h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00")));
  ASSERT_FALSE(h_.zapisz("00000000000b", dokument("b", "2026-12-21T09:00:00")));
  ASSERT_FALSE(h_.zapisz("00000000000c", dokument("c", "2026-12-20T10:00:00")));
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000b", "00000000000c", "00000000000a"));
  // A new process reads the same from disk.
  Historia ponownie(katalog());
  EXPECT_THAT(idy(ponownie.lista()), ElementsAre("00000000000b", "00000000000c", "00000000000a"));
}

TEST_F(HistoriaTest, RemovingTakesOneRunAndOnlyAnExistingOne) {
  ASSERT_FALSE(h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00")));
  ASSERT_FALSE(h_.zapisz("00000000000b", dokument("b", "2026-12-20T11:00:00")));
  EXPECT_TRUE(h_.usun("00000000000a"));
  EXPECT_FALSE(h_.usun("00000000000a"));
  EXPECT_FALSE(h_.usun("ffffffffffff"));
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000b"));
  EXPECT_EQ(h_.wczytaj("00000000000a").stan, Odczyt::Stan::brak);
  EXPECT_FALSE(std::filesystem::exists(katalog() / "00000000000a.json"));
}

TEST_F(HistoriaTest, IdsThatCannotNameARunReachNoFile) {
  std::filesystem::create_directories(tmp_.sciezka() / "obok");
  std::ofstream(tmp_.sciezka() / "obok" / "x.json") << "{}";
  for (const std::string id : {"../obok/x", "0123456789AB", "0123456789a", "", "indeks"}) {
    EXPECT_EQ(h_.wczytaj(id).stan, Odczyt::Stan::brak) << id;
    EXPECT_FALSE(h_.usun(id)) << id;
    EXPECT_TRUE(h_.zapisz(id, dokument("a", "t"))) << id;
  }
  EXPECT_TRUE(std::filesystem::exists(tmp_.sciezka() / "obok" / "x.json"));
}

TEST_F(HistoriaTest, TruncatedRunFileIsMarkedDamagedKeepsItsDescriptionAndIsReportedOnce) {
  const std::string d = dokument("a.csv", "2026-12-20T10:00:00");
  ASSERT_FALSE(h_.zapisz("00000000000a", d));
  ASSERT_FALSE(h_.zapisz("00000000000b", dokument("b.csv", "2026-12-20T11:00:00")));
  nadpisz("00000000000a.json", d.substr(0, d.size() / 2));

  testing::internal::CaptureStderr();
  const auto lista = h_.lista();
  const std::string stderr_pierwsze = testing::internal::GetCapturedStderr();
  EXPECT_THAT(idy(lista), ElementsAre("00000000000b", "00000000000a uszkodzony"));
  EXPECT_EQ(lista[1].plik, "a.csv");
  EXPECT_THAT(przebieg_json(lista[1]).dump(), HasSubstr(R"("demo":true,"uszkodzony":true})"));
  EXPECT_EQ(std::count(stderr_pierwsze.begin(), stderr_pierwsze.end(), '\n'), 1);
  EXPECT_THAT(stderr_pierwsze, HasSubstr("00000000000a.json"));

  testing::internal::CaptureStderr();
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000b", "00000000000a uszkodzony"));
  EXPECT_EQ(h_.wczytaj("00000000000a").stan, Odczyt::Stan::uszkodzony);
  EXPECT_EQ(h_.wczytaj("00000000000b").stan, Odczyt::Stan::jest);
  const std::string stderr_drugie = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(stderr_drugie.begin(), stderr_drugie.end(), '\n'), 1);  // the read, not the list
  // Removing is still possible.
  EXPECT_TRUE(h_.usun("00000000000a"));
}

TEST_F(HistoriaTest, IndexMissingDamagedOrOutOfStepIsRebuiltFromTheRunFiles) {
  ASSERT_FALSE(h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00")));
  ASSERT_FALSE(h_.zapisz("00000000000b", dokument("b", "2026-12-20T11:00:00", 2)));
  const struct {
    const char* nazwa;
    std::string indeks;  // empty: removed
  } przypadki[] = {
      {"missing", ""},
      {"not JSON", "{\"przebiegi\": [{\"id\""},
      {"wrong shape", R"({"przebiegi": {"id": 1}})"},
      {"entry of the wrong shape", R"({"przebiegi": [{"id": "../etc"}]})"},
      {"empty list", R"({"wersja": 1, "przebiegi": []})"},
      {"a run removed from outside",
       R"({"wersja": 1, "przebiegi": [{"id": "00000000000f", "czas": "2027", "rozmiar": 9}]})"},
  };
  for (const auto& p : przypadki) {
    if (p.indeks.empty())
      std::filesystem::remove(katalog() / NAZWA_INDEKSU);
    else
      nadpisz(NAZWA_INDEKSU, p.indeks);
    testing::internal::CaptureStderr();
    const auto lista = h_.lista();
    testing::internal::GetCapturedStderr();
    EXPECT_THAT(idy(lista), ElementsAre("00000000000b", "00000000000a")) << p.nazwa;
    EXPECT_EQ(lista.front().liczba, 2) << p.nazwa;
    // Rewritten, so a second listing needs no rebuild.
    EXPECT_EQ(przeczytaj_plik(katalog() / NAZWA_INDEKSU)->find("00000000000f"), std::string::npos) << p.nazwa;
  }
  // A save with a damaged index keeps the runs it did not know of.
  nadpisz(NAZWA_INDEKSU, "śmieci");
  testing::internal::CaptureStderr();
  ASSERT_FALSE(h_.zapisz("00000000000c", dokument("c", "2026-12-20T12:00:00")));
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000c", "00000000000b", "00000000000a"));
}

TEST_F(HistoriaTest, ForeignFilesInTheDirectoryAreNoRuns) {
  ASSERT_FALSE(h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00")));
  nadpisz("00000000000b.json.tmp-1-1", dokument("b", "2026-12-20T10:00:00"));
  nadpisz("notatki.json", "{}");
  std::filesystem::create_directory(katalog() / "00000000000c.json");
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000a"));
}

TEST_F(HistoriaTest, GarbageRunFileUnknownToTheIndexIsListedAsDamaged) {
  ASSERT_FALSE(h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00")));
  nadpisz("00000000000d.json", "\x00\x01 nie JSON");
  testing::internal::CaptureStderr();
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000a", "00000000000d uszkodzony"));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("00000000000d.json"));
}

TEST_F(HistoriaTest, DirectoryThatCannotBeWrittenIsReportedAndNothingIsSaved) {
  std::ofstream(katalog()) << "a file in the way";
  const auto blad = h_.zapisz("00000000000a", dokument("a", "2026-12-20T10:00:00"));
  ASSERT_TRUE(blad);
  EXPECT_FALSE(blad->empty());
  EXPECT_TRUE(h_.lista().empty());
  EXPECT_EQ(h_.wczytaj("00000000000a").stan, Odczyt::Stan::brak);
}

// A history copied from another computer: run files without an index. Listing
// reads only the ends of each file (summary and meta, however long the meta);
// opening a run checks it whole, and a run found damaged then is listed so.
TEST_F(HistoriaTest, MovedHistoryIsListedFromTheEndsOfItsFilesAndARunIsCheckedWholeWhenOpened) {
  std::filesystem::create_directories(katalog());
  nadpisz("00000000000a.json", dokument("a.csv", "2026-12-20T10:00:00", 2));
  std::string srodek = dokument("b.csv", "2026-12-20T11:00:00", 3);
  srodek.replace(srodek.find(R"("lp": 2)"), 7, R"("lp": ?)");  // damaged among the transfers only
  nadpisz("00000000000b.json", srodek);
  const std::string dluga_nazwa(200 * 1024, 'x');  // a meta longer than one read of a file's end
  nadpisz("00000000000c.json", dokument(dluga_nazwa + ".csv", "2026-12-20T12:00:00"));

  const auto lista = h_.lista();
  EXPECT_THAT(idy(lista), ElementsAre("00000000000c", "00000000000b", "00000000000a"));
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0].plik, dluga_nazwa + ".csv");
  EXPECT_EQ(lista[1].liczba, 3);
  EXPECT_EQ(lista[2].podsumowanie.dump(), R"({"ZGODNY":2})");
  EXPECT_TRUE(std::filesystem::exists(katalog() / NAZWA_INDEKSU));

  testing::internal::CaptureStderr();
  EXPECT_EQ(h_.wczytaj("00000000000b").stan, Odczyt::Stan::uszkodzony);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("00000000000b.json"));
  EXPECT_EQ(h_.wczytaj("00000000000c").stan, Odczyt::Stan::jest);
  EXPECT_THAT(idy(h_.lista()), ElementsAre("00000000000c", "00000000000b uszkodzony", "00000000000a"));
  // A new object, as a new process, reads the same from the index.
  EXPECT_THAT(idy(Historia(katalog()).lista()),
              ElementsAre("00000000000c", "00000000000b uszkodzony", "00000000000a"));
}

// Two objects on one directory, as two processes of one user: saving at the
// same time, no run drops out of the index.
TEST_F(HistoriaTest, TwoObjectsOnOneDirectorySavingAtOnceLoseNoEntryOfTheIndex) {
  Historia druga(katalog());
  constexpr int WATKI = 4, ZAPISY = 12;
  std::vector<std::thread> watki;
  for (int w = 0; w < WATKI; ++w) {
    watki.emplace_back([&, w] {
      Historia& h = w % 2 ? druga : h_;
      for (int i = 0; i < ZAPISY; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%06x%06x", w, i);
        EXPECT_EQ(h.zapisz(id, dokument("a", "2026-12-20T10:00:00")), std::nullopt);
      }
    });
  }
  for (auto& w : watki) w.join();

  // The index itself, not a listing, which would repair it.
  const auto indeks =
      nlohmann::json::parse(przeczytaj_plik(katalog() / NAZWA_INDEKSU).value_or(""), nullptr, false);
  ASSERT_TRUE(indeks.is_object());
  std::set<std::string> w_indeksie;
  for (const auto& e : indeks["przebiegi"]) w_indeksie.insert(e["id"].get<std::string>());
  EXPECT_EQ(w_indeksie.size(), static_cast<std::size_t>(WATKI * ZAPISY));
  EXPECT_EQ(indeks["przebiegi"].size(), static_cast<std::size_t>(WATKI * ZAPISY));
  EXPECT_EQ(h_.lista().size(), static_cast<std::size_t>(WATKI * ZAPISY));
}

}  // namespace
}  // namespace wira::historia

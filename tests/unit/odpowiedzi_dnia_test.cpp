// The day's kept register answers over a temporary directory: kept and read
// back on the same day, discarded on a later one, what is not kept, a damaged
// file.
#include "historia/odpowiedzi_dnia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "historia/plik_atomowy.h"
#include "support/temp_dir.h"

namespace wira::historia {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// Two subjects, the second with an empty NIP, so the round trip covers a list longer than one and
// a member without text.
const RekordWykazu ABC{{{"ABC SPÓŁKA", "5250001121", "Czynny"}, {"DRUGI", "", "Zwolniony"}}, "req-1"};
const RekordWykazu PUSTY_Z_ID{{}, "req-2"};  // on the list without subjects: a real answer
const RekordWykazu BEZ_ID{{}, ""};           // an answer without `result`: no proof

// Each test gets its own temporary directory, and several stores may be opened over it in turn.
// Only the files there link one store to the next, which is how the tests stand in for separate
// runs of the program.
class OdpowiedziDniaTest : public ::testing::Test {
 protected:
  // This only names the directory. Tests that place a file in it before any store has written must
  // create it themselves.
  std::filesystem::path katalog() const { return tmp_.sciezka() / NAZWA_KATALOGU_ODPOWIEDZI; }
  // The store learns the day by calling a function, so no test depends on the real clock. The
  // lambda holds its own copy of `dzien`, which fixes the day for the whole life of this store.
  OdpowiedziDnia sklep(std::string dzien) {
    return OdpowiedziDnia(katalog(), [dzien] { return dzien; });
  }
  test::KatalogTymczasowy tmp_;
};

// The first store ends with its block, so whatever the second one returns must have come from the
// file.
TEST_F(OdpowiedziDniaTest, AnswersOfTheDayAreReadBackByTheNextProcessOfThatDay) {
  {
    OdpowiedziDnia s = sklep("2026-12-20");
    EXPECT_TRUE(s.wczytaj().rekordy.empty());
    // The date asked about, 2026-12-18, differs on purpose from the day of asking, 2026-12-20. The
    // first is part of the key of an answer, the second decides which file it belongs to.
    s.dodaj_rekordy("2026-12-18", {{"111", ABC}, {"222", PUSTY_Z_ID}, {"333", BEZ_ID}});
    s.dodaj_sprawdzenie("5250001121", "111", "2026-12-18", "TAK");
    s.dodaj_sprawdzenie("5250001121", "222", "2026-12-18", "");  // no answer: asked again
  }
  OdpowiedziDnia s = sklep("2026-12-20");
  const OdpowiedziDnia::Dzien d = s.wczytaj();
  // Three records went in. "333" is dropped for its empty request_id, while "222" stays although
  // it has no subjects: the id decides, not the list.
  ASSERT_EQ(d.rekordy.size(), 2u);
  const RekordWykazu& r = d.rekordy.at({"111", "2026-12-18"});
  EXPECT_EQ(r.request_id, "req-1");
  ASSERT_EQ(r.podmioty.size(), 2u);
  EXPECT_EQ(r.podmioty[0].nazwa, "ABC SPÓŁKA");
  EXPECT_EQ(r.podmioty[1].status_vat, "Zwolniony");
  EXPECT_EQ(d.rekordy.at({"222", "2026-12-18"}).request_id, "req-2");
  EXPECT_EQ(d.rekordy.count({"333", "2026-12-18"}), 0u);
  EXPECT_THAT(d.sprawdzenia, ElementsAre(Pair(std::make_tuple("5250001121", "111", "2026-12-18"), "TAK")));
}

// Only files of days before the current one are removed. On the 21st the file of the 20th goes,
// while a later day and a name that is no day both stay.
TEST_F(OdpowiedziDniaTest, EarlierDaysAreDiscardedAtStartUpAndALaterDayStartsAfresh) {
  {
    OdpowiedziDnia s = sklep("2026-12-20");
    s.wczytaj();
    s.dodaj_rekordy("2026-12-20", {{"111", ABC}});
  }
  std::ofstream(katalog() / "2027-01-05.json") << "{}";  // the clock was put back: left alone
  std::ofstream(katalog() / "notatka.txt") << "x";
  OdpowiedziDnia nastepny = sklep("2026-12-21");
  EXPECT_TRUE(nastepny.wczytaj().rekordy.empty());
  EXPECT_FALSE(std::filesystem::exists(katalog() / "2026-12-20.json"));
  EXPECT_TRUE(std::filesystem::exists(katalog() / "2027-01-05.json"));
  EXPECT_TRUE(std::filesystem::exists(katalog() / "notatka.txt"));
}

TEST_F(OdpowiedziDniaTest, AProcessPastMidnightKeepsTheNewDaysAnswersInTheNewDaysFile) {
  std::string dzien = "2026-12-20";
  // Unlike in `sklep`, the lambda captures by reference, so assigning to `dzien` below moves the
  // day under a store that is already open.
  OdpowiedziDnia s(katalog(), [&dzien] { return dzien; });
  s.wczytaj();
  s.dodaj_rekordy("2026-12-20", {{"111", ABC}});
  dzien = "2026-12-21";
  s.dodaj_rekordy("2026-12-21", {{"222", PUSTY_Z_ID}});
  // A fresh store of the 21st finds "222" alone. Had the open store gone on using the day it was
  // loaded on, "222" would be in the file of the 20th and this one would be empty.
  const auto rano = sklep("2026-12-21").wczytaj();
  EXPECT_EQ(rano.rekordy.size(), 1u);
  EXPECT_EQ(rano.rekordy.count({"222", "2026-12-21"}), 1u);
}

// A sound record and a sound check, as the program writes them.
const std::string REKORD =
    R"({"nrb": "111", "data": "2026-12-20", "podmioty": [{"nazwa": "A", "nip": "1", "status_vat": "Czynny"}], )"
    R"("request_id": "req-1"})";
const std::string SPRAWDZENIE = R"({"nip": "1", "nrb": "111", "data": "2026-12-20", "odpowiedz": "TAK"})";

// The lists are pasted in as raw text and not built as JSON, so a case can put a malformed element
// next to a sound one.
std::string plik_dnia(const std::string& rekordy, const std::string& sprawdzenia) {
  return R"({"rekordy": [)" + rekordy + R"(], "sprawdzenia": [)" + sprawdzenia + "]}";
}

// One flaw discards the whole file: the sound REKORD and SPRAWDZENIE beside it must not come back
// either. The loss is reported on stderr with the name of the file, and the store stays usable.
TEST_F(OdpowiedziDniaTest, DamagedFileIsReportedAndItsAnswersAreNotUsed) {
  const std::string bez_id = R"({"nrb": "222", "data": "2026-12-20", "podmioty": [], "request_id": ""})";
  const std::string pusta_odpowiedz = R"({"nip": "2", "nrb": "222", "data": "2026-12-20", "odpowiedz": ""})";
  for (const std::string& tresc : {
           std::string("{\"rekordy\": ["),
           std::string(R"({"rekordy": [{"nrb": 1}], "sprawdzenia": []})"),
           std::string("[]"),
           // Records the program never writes, beside sound ones: no proof of a search or a check.
           plik_dnia(REKORD + ", " + bez_id, SPRAWDZENIE),
           plik_dnia(REKORD, SPRAWDZENIE + ", " + pusta_odpowiedz),
           // The wrong shape anywhere.
           plik_dnia(REKORD + ", 5", SPRAWDZENIE),
           plik_dnia(REKORD + R"(, {"nrb": "3", "data": "d", "podmioty": null, "request_id": "r"})",
                     SPRAWDZENIE),
           R"({"rekordy": {"a": )" + REKORD + R"(}, "sprawdzenia": [])" + SPRAWDZENIE + "]}",
           R"({"rekordy": [)" + REKORD + "]}",
           "[" + plik_dnia(REKORD, SPRAWDZENIE) + "]",
           plik_dnia(REKORD, SPRAWDZENIE) + " x",
       }) {
    // From the second round on the directory exists and this does nothing. Truncation then
    // replaces the file left by the round before.
    std::filesystem::create_directories(katalog());
    std::ofstream(katalog() / "2026-12-20.json", std::ios::trunc) << tresc;
    OdpowiedziDnia s = sklep("2026-12-20");
    // Capturing has to start before `wczytaj`, which prints the line. GetCapturedStderr ends it,
    // so each round begins a new capture.
    testing::internal::CaptureStderr();
    const OdpowiedziDnia::Dzien d = s.wczytaj();
    EXPECT_TRUE(d.rekordy.empty()) << tresc;
    EXPECT_TRUE(d.sprawdzenia.empty()) << tresc;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("2026-12-20.json")) << tresc;
    // The next answer replaces the damaged file with a sound one.
    s.dodaj_rekordy("2026-12-20", {{"111", ABC}});
    // Exactly one record shows that the new file parses and that nothing of the damaged text was
    // merged into it.
    EXPECT_EQ(sklep("2026-12-20").wczytaj().rekordy.size(), 1u) << tresc;
  }
}

TEST_F(OdpowiedziDniaTest, MembersOfNoUseAreSkippedWhateverTheyHold) {
  std::filesystem::create_directories(katalog());
  // The unknown members hold names and values that would count as damage in the right place: a
  // nested "rekordy" with numbers, an "nrb" that is no text. They must be skipped by their
  // position, and the known lists still read.
  std::ofstream(katalog() / "2026-12-20.json")
      << R"({"wersja": 2, "inne": {"rekordy": [1, 2], "x": [[]]}, "rekordy": [)" << REKORD
      << R"(], "lista": [{"nrb": 5}], "sprawdzenia": [)" << SPRAWDZENIE << R"(], "na_koniec": null})";
  testing::internal::CaptureStderr();
  const OdpowiedziDnia::Dzien d = sklep("2026-12-20").wczytaj();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(d.rekordy, ElementsAre(Pair(Pair("111", "2026-12-20"), testing::_)));
  EXPECT_THAT(d.sprawdzenia, ElementsAre(Pair(std::make_tuple("1", "111", "2026-12-20"), "TAK")));
}

// An odd file far beyond any day's quota is read up to the bound, and said so.
TEST_F(OdpowiedziDniaTest, BeyondTheBoundTheRestOfAFileIsLeftOutWithALine) {
  std::filesystem::create_directories(katalog());
  {
    // The inner block closes the stream, so the whole text is on disk before the store reads it.
    std::ofstream f(katalog() / "2026-12-20.json");
    f << R"({"rekordy": [)";
    // The index serves as the account number, so all keys differ. Repeated keys would merge in the
    // map and the bound would not be reached.
    for (std::size_t i = 0; i < MAX_REKORDOW_DNIA + 5; ++i)
      f << (i ? "," : "") << R"({"nrb":")" << i << R"(","data":"d","podmioty":[],"request_id":"r"})";
    f << R"(], "sprawdzenia": [)";
    for (std::size_t i = 0; i < MAX_SPRAWDZEN_DNIA + 5; ++i)
      f << (i ? "," : "") << R"({"nip":"1","nrb":")" << i << R"(","data":"d","odpowiedz":"TAK"})";
    f << "]}";
  }
  testing::internal::CaptureStderr();
  const OdpowiedziDnia::Dzien d = sklep("2026-12-20").wczytaj();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("2026-12-20.json"));
  // Each list has a bound of its own: the five records too many are left out, yet the checks after
  // them are still read, up to their own bound.
  EXPECT_EQ(d.rekordy.size(), MAX_REKORDOW_DNIA);
  EXPECT_EQ(d.sprawdzenia.size(), MAX_SPRAWDZEN_DNIA);
}

}  // namespace
}  // namespace wira::historia

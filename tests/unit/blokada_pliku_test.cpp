// The file lock: two holders, each with its own opening of the file (as two
// processes have), exclude each other; the holder reads and replaces the
// file's small content; a file that cannot be made is reported.
#include "blokada_pliku.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/temp_dir.h"

namespace wira {
namespace {

class BlokadaPlikuTest : public ::testing::Test {
 protected:
  std::filesystem::path plik() const { return tmp_.sciezka() / "a.lock"; }
  test::KatalogTymczasowy tmp_;
};

TEST_F(BlokadaPlikuTest, TwoHoldersExcludeEachOther) {
  BlokadaPliku a(plik()), b(plik());
  ASSERT_EQ(a.zajmij(), std::nullopt);
  EXPECT_TRUE(a.trzymana());
  EXPECT_FALSE(b.sprobuj_zajac());
  EXPECT_FALSE(b.trzymana());
  a.zwolnij();
  EXPECT_FALSE(a.trzymana());
  EXPECT_TRUE(b.sprobuj_zajac());
  EXPECT_FALSE(a.sprobuj_zajac());
  b.zwolnij();
  // Released by the destructor too.
  {
    BlokadaPliku c(plik());
    ASSERT_EQ(c.zajmij(), std::nullopt);
  }
  EXPECT_TRUE(a.sprobuj_zajac());
}

TEST_F(BlokadaPlikuTest, AWaitingHolderGetsTheLockOnlyOnceTheOtherGaveItBack) {
  BlokadaPliku a(plik());
  ASSERT_EQ(a.zajmij(), std::nullopt);
  std::atomic<bool> zwolniona{false}, czekajacy_ma{false}, po_zwolnieniu{false};
  std::thread czekajacy([&] {
    BlokadaPliku b(plik());
    if (b.zajmij()) return;
    po_zwolnieniu = zwolniona.load();
    czekajacy_ma = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // gives the waiter time to go wrong
  EXPECT_FALSE(czekajacy_ma.load());
  zwolniona = true;
  a.zwolnij();
  czekajacy.join();
  EXPECT_TRUE(czekajacy_ma.load());
  EXPECT_TRUE(po_zwolnieniu.load());
}

#ifndef _WIN32
// A child process tries the lock and exits at once: it needs nothing of the parent's other threads.
int proba_w_procesie_potomnym(const std::filesystem::path& plik) {
  const pid_t pid = fork();
  if (pid == 0) {
    BlokadaPliku b(plik);
    _exit(b.sprobuj_zajac() ? 1 : 0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BlokadaPlikuTest, AnotherProcessCannotTakeAHeldLock) {
  BlokadaPliku a(plik());
  ASSERT_EQ(a.zajmij(), std::nullopt);
  EXPECT_EQ(proba_w_procesie_potomnym(plik()), 0);
  a.zwolnij();
  EXPECT_EQ(proba_w_procesie_potomnym(plik()), 1);
}
#endif

TEST_F(BlokadaPlikuTest, HolderReadsAndReplacesTheContentWhole) {
  BlokadaPliku a(plik());
  ASSERT_EQ(a.zajmij(), std::nullopt);
  EXPECT_EQ(a.tresc(), "");
  EXPECT_TRUE(a.zastap("1234567890\n"));
  EXPECT_TRUE(a.zastap("42\n"));
  EXPECT_EQ(a.tresc(), "42\n");
  a.zwolnij();
  EXPECT_EQ(a.tresc(), "");  // not held: nothing is read
  EXPECT_FALSE(a.zastap("7"));
  BlokadaPliku b(plik());
  ASSERT_EQ(b.zajmij(), std::nullopt);
  EXPECT_EQ(b.tresc(), "42\n");
}

TEST_F(BlokadaPlikuTest, AFileThatCannotBeMadeIsReportedAndNothingIsHeld) {
  BlokadaPliku a(tmp_.sciezka() / "brak" / "a.lock");
  const auto blad = a.zajmij();
  ASSERT_TRUE(blad);
  EXPECT_NE(blad->find("a.lock"), std::string::npos) << *blad;
  EXPECT_FALSE(a.trzymana());
  EXPECT_FALSE(a.sprobuj_zajac());
}

}  // namespace
}  // namespace wira

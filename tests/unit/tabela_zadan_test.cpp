// The job table: running, finished, forgotten and unknown records.
#include "shell/tabela_zadan.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::shell {
namespace {

TEST(ZadaniaPamiec, OnlyTheLatestFinishedJobsKeepTheirRecordsAndRunningOnesAreNeverLetGo) {
  const std::string PRACA = R"({"stan": "praca", "krok": "Start", "procent": 0})";
  TabelaZadan t;
  t.dodaj("biegnie");
  for (int i = 0; i < 6; ++i) {
    t.dodaj("z" + std::to_string(i));
    t.zakoncz("z" + std::to_string(i), "wynik " + std::to_string(i));
  }
  const auto trzymany = t.tekst("z1");  // a reply still being written
  EXPECT_EQ(t.tekst("z0"), nullptr);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(*t.tekst("z" + std::to_string(i)), "wynik " + std::to_string(i)) << i;
  EXPECT_EQ(t.tekst("z5").get(), t.tekst("z5").get()) << "a finished record is shared, not copied";
  EXPECT_EQ(*t.tekst("biegnie"), PRACA);
  EXPECT_EQ(*t.tekst("nieznany"), R"({"stan": "brak"})");

  // The long-running job finishes last, so it stays and the oldest kept one goes.
  t.zakoncz("biegnie", "wynik biegnie");
  EXPECT_EQ(t.tekst("z1"), nullptr);
  EXPECT_EQ(*trzymany, "wynik 1");
  EXPECT_EQ(*t.tekst("biegnie"), "wynik biegnie");
  for (int i = 2; i < 6; ++i) EXPECT_NE(t.tekst("z" + std::to_string(i)), nullptr) << i;
}

}  // namespace
}  // namespace wira::shell

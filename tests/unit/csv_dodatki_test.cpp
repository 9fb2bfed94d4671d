// What a CSV row adds to its transfer: the order date, from a column only a header names.
#include "readers/csv_dodatki.h"

#include <gtest/gtest.h>

#include "support/odczyt.h"

namespace wira::readers {
namespace {

TEST(DodatkiCsv, DateColumnOnlyByHeader) {
  const auto z = test::przelewy_csv(
      "Data zlecenia;Nazwa;Konto;Kwota\n20.12.2026;A;1;2\n2026-12-21;B;1;2\njutro;C;1;2\n");
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(z[0].dodatki.data_zlecenia, "2026-12-20");
  EXPECT_EQ(z[1].dodatki.data_zlecenia, "2026-12-21");
  EXPECT_EQ(z[2].dodatki.data_zlecenia, "");
  EXPECT_EQ(z[0].nazwa, "A");
  const auto bez = test::przelewy_csv("A;1;2;20.12.2026;5\n");
  ASSERT_EQ(bez.size(), 1u);
  EXPECT_EQ(bez[0].dodatki.data_zlecenia, "");
}

}  // namespace
}  // namespace wira::readers

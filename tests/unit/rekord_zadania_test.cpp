// The job record's texts, byte for byte as GET /api/job serves them.
#include "shell/rekord_zadania.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::shell {
namespace {

// Compares the running, failed and finished records with literal JSON, then takes the result back
// out of a finished one.
TEST(RekordZadania, RunningFailedAndFinishedRecords) {
  EXPECT_EQ(rekord_praca("Sprawdzam \"NIP\"", 35),
            R"({"stan": "praca", "krok": "Sprawdzam \"NIP\"", "procent": 35})");
  EXPECT_EQ(rekord_blad("zły plik\n"), R"({"stan": "blad", "blad": "zły plik\n"})");
  // The result is already JSON and is inserted as it stands, as an object and not as a quoted
  // string.
  EXPECT_EQ(rekord_gotowe(R"({"a": 1})"), R"({"stan": "gotowe", "procent": 100, "wynik": {"a": 1}})");
}

TEST(RekordZadania, TheResultIsFoundOnlyInAFinishedRecord) {
  const std::string rekord = rekord_gotowe(R"({"a": [1, 2]})");
  EXPECT_EQ(dokument_rekordu(rekord), R"({"a": [1, 2]})");
  // Records without a result, and an empty text, yield an empty string.
  for (const std::string& inny :
       {std::string(REKORD_BRAK), rekord_blad("x"), rekord_praca("Start", 0), std::string()})
    EXPECT_EQ(dokument_rekordu(inny), "") << inny;
}

}  // namespace
}  // namespace wira::shell

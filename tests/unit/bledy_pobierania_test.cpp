// The user's texts of a failed download, shared by both platforms.
#include "plik_plaski/bledy_pobierania.h"

#include <gtest/gtest.h>

namespace wira::plik_plaski {
namespace {

TEST(TekstyPobierania, StatusOfTheFinalReply) {
  EXPECT_EQ(tekst_statusu_pobierania(404, "20261221"),
            "Plik płaski z dnia 2026-12-21 nie jest (jeszcze) opublikowany (HTTP 404)");
  EXPECT_EQ(tekst_statusu_pobierania(503, "20261221"), "Serwer pliku płaskiego odpowiedział HTTP 503");
}

// A transfer that never started and one that stopped midway read differently.
TEST(TekstyPobierania, FailedAndCutOffTransfersCarryTheirReason) {
  EXPECT_EQ(tekst_nieudanego_pobierania("Connection refused"),
            "Nie udało się pobrać pliku płaskiego: Connection refused");
  EXPECT_EQ(tekst_przerwanego_pobierania("Timeout was reached"),
            "Pobieranie pliku płaskiego zostało przerwane: Timeout was reached");
}

}  // namespace
}  // namespace wira::plik_plaski

// Run descriptions: read from a result document or from its two ends, and kept
// in the index form and read back.
#include "historia/przebieg.h"

#include <gtest/gtest.h>

#include <string>

namespace wira::historia {
namespace {

// Builds a Przebieg by three routes: from the whole JSON text, from its first and last characters,
// and from an index entry. The first two rely on the order przelewy, podsumowanie, meta, because
// they read the members that follow the transfers. DOKUMENT feeds all three and carries a trap:
// its transfer's name contains text that looks like the end of the list followed by podsumowanie.
const std::string DOKUMENT =
    R"({"przelewy": [{"lp": 1, "nazwa": "A \"], \"podsumowanie\": "}], "podsumowanie": {"ZGODNY": 1}, )"
    R"("meta": {"plik": "p.csv", "data": "2026-12-20", "liczba": 1, "czas": "2026-12-20 10:00:00", "demo": true}})";

// Length and alphabet fail separately: "../x/6789abc" has twelve characters of the wrong kind,
// "0123456789a" has good digits but only eleven.
TEST(PoprawnyId, TwelveLowerCaseHexDigitsOnly) {
  const struct {
    std::string id;
    bool poprawny;
  } przypadki[] = {
      {"0123456789ab", true},   {"ffffffffffff", true},  {"0123456789AB", false}, {"0123456789a", false},
      {"0123456789abc", false}, {"../x/6789abc", false}, {"0123456789ag", false}, {"", false},
  };
  for (const auto& p : przypadki) EXPECT_EQ(poprawny_id(p.id), p.poprawny) << p.id;
}

// A transfer's text that looks like the member after the transfers does not
// mislead it: only the document's own occurrence is read.
TEST(OpiszDokument, TakesTheMembersAfterTheTransfers) {
  for (const bool caly : {true, false}) {
    const std::optional<Przebieg> p = opisz_dokument("0123456789ab", DOKUMENT, caly);
    ASSERT_TRUE(p) << caly;
    EXPECT_EQ(p->id, "0123456789ab");
    EXPECT_EQ(p->plik, "p.csv");
    EXPECT_EQ(p->data, "2026-12-20");
    EXPECT_EQ(p->czas, "2026-12-20 10:00:00");
    EXPECT_EQ(p->liczba, 1);
    EXPECT_EQ(p->podsumowanie, nlohmann::ordered_json({{"ZGODNY", 1}}));
    EXPECT_TRUE(p->demo);
    EXPECT_FALSE(p->uszkodzony);
    EXPECT_EQ(p->rozmiar, DOKUMENT.size());
  }
}

TEST(OpiszDokument, DamagedOrForeignTextsDescribeNoRun) {
  // After the empty and the truncated text come members out of order, a podsumowanie that is no
  // object, an extra member after meta, and a document that is an array.
  const std::string przypadki[] = {
      "",
      DOKUMENT.substr(0, DOKUMENT.size() - 1),  // truncated
      R"({"podsumowanie": {}, "meta": {}, "przelewy": []})",
      R"({"przelewy": [], "podsumowanie": [], "meta": {}})",
      R"({"przelewy": [], "podsumowanie": {}, "meta": {}, "inne": 1})",
      "[1, 2]",
  };
  for (const std::string& tekst : przypadki) EXPECT_FALSE(opisz_dokument("0123456789ab", tekst)) << tekst;
}

// A date the request sent as a number is shown as its JSON text.
TEST(OpiszDokument, MembersOfAnotherKindAreShownOrLeftAtTheirDefault) {
  const std::optional<Przebieg> p = opisz_dokument(
      "0123456789ab", R"({"przelewy": [], "podsumowanie": {}, "meta": {"data": 20261220, "liczba": "7"}})");
  ASSERT_TRUE(p);
  // The number becomes text digit for digit, but the string "7" is not converted the other way, so
  // liczba stays 0.
  EXPECT_EQ(p->data, "20261220");
  EXPECT_EQ(p->liczba, 0);
  EXPECT_EQ(p->plik, "");
  EXPECT_FALSE(p->demo);
}

TEST(OpiszKonce, NeedsBothEndsOfTheDocument) {
  // The first 20 characters stop after "lp":, and the last 150 start inside the transfer's name,
  // so podsumowanie and meta are whole in the tail.
  const std::string poczatek = DOKUMENT.substr(0, 20), koniec = DOKUMENT.substr(DOKUMENT.size() - 150);
  const std::optional<Przebieg> p = opisz_konce("0123456789ab", poczatek, koniec, 4096);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->plik, "p.csv");
  // The size is the argument, not the 170 characters passed in.
  EXPECT_EQ(p->rozmiar, 4096u);
  EXPECT_FALSE(opisz_konce("0123456789ab", DOKUMENT.substr(1, 20), koniec, 4096)) << "no document's start";
  EXPECT_FALSE(opisz_konce("0123456789ab", poczatek, DOKUMENT.substr(DOKUMENT.size() - 40), 4096))
      << "the end begins inside meta";
}

TEST(Indeks, AnEntryComesBackAsItWasKept) {
  Przebieg p = *opisz_dokument("0123456789ab", DOKUMENT);
  // Set by hand because the description leaves it false, and a flag lost on the way would go
  // unnoticed.
  p.uszkodzony = true;
  const std::optional<Przebieg> z = z_indeksu(do_indeksu(p));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->id, p.id);
  EXPECT_EQ(z->czas, p.czas);
  EXPECT_EQ(z->plik, p.plik);
  EXPECT_EQ(z->data, p.data);
  EXPECT_EQ(z->liczba, p.liczba);
  EXPECT_EQ(z->podsumowanie, p.podsumowanie);
  EXPECT_EQ(z->demo, p.demo);
  EXPECT_TRUE(z->uszkodzony);
  EXPECT_EQ(z->rozmiar, p.rozmiar);
}

TEST(Indeks, EntriesOfTheWrongShapeAreRefused) {
  nlohmann::ordered_json dobry = do_indeksu(*opisz_dokument("0123456789ab", DOKUMENT));
  // The unchanged entry has to pass first, so that each refusal below can be blamed on the one
  // member altered.
  ASSERT_TRUE(z_indeksu(dobry));
  nlohmann::ordered_json bez_rozmiaru = dobry, ujemny = dobry, zly_id = dobry;
  bez_rozmiaru.erase("rozmiar");
  ujemny["rozmiar"] = -1;
  zly_id["id"] = "../../etc";
  for (const auto& j : {bez_rozmiaru, ujemny, zly_id, nlohmann::ordered_json::array()})
    EXPECT_FALSE(z_indeksu(j)) << j.dump();
}

}  // namespace
}  // namespace wira::historia

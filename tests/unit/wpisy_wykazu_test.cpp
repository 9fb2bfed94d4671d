// Reading the register's search and check answers: what each member becomes,
// which empty values read as absent, and what is malformed.
#include "register/wpisy_wykazu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace wira {
namespace {

using nlohmann::json;

// Collects what the reader hands to its callback. A vector keeps the order and any repeated
// account, which a map would hide. "PIERWSZE" plays the first asked account, so its appearance in
// a result shows that the fallback was used.
std::vector<std::pair<std::string, RekordWykazu>> wpisy(const std::string& body) {
  std::vector<std::pair<std::string, RekordWykazu>> wynik;
  czytaj_wpisy_wyszukiwania(json::parse(body), "PIERWSZE", [&](const std::string& nrb, RekordWykazu r) {
    wynik.emplace_back(nrb, std::move(r));
  });
  return wynik;
}

// Blanks and the hyphen are dropped from the account, so "12 3456-78" becomes "12345678". An entry
// with no subjects is still reported, as a record with an empty list.
TEST(WpisyWykazu, EntriesKeepTheirOrderTheirAccountCleanedAndTheRequestId) {
  const auto w = wpisy(R"({"result": {"requestId": "R1", "entries": [
      {"identifier": "12 3456-78", "subjects": [{"name": "  Borek \u00a0", "nip": "1", "statusVat": "Czynny"}]},
      {"identifier": "99", "subjects": []}]}})");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].first, "12345678");
  EXPECT_EQ(w[0].second.request_id, "R1");
  ASSERT_EQ(w[0].second.podmioty.size(), 1u);
  // The name ends in a no-break space, so trimming has to go beyond ASCII blanks.
  EXPECT_EQ(w[0].second.podmioty[0].nazwa, "Borek");
  EXPECT_EQ(w[0].second.podmioty[0].nip, "1");
  EXPECT_EQ(w[0].second.podmioty[0].status_vat, "Czynny");
  EXPECT_EQ(w[1].first, "99");
  EXPECT_TRUE(w[1].second.podmioty.empty());
}

// An answer for one account has no entries: its subjects are the first account's.
TEST(WpisyWykazu, WithoutEntriesTheSubjectsBelongToTheFirstAccount) {
  const auto w = wpisy(R"({"result": {"requestId": "R2", "subjects": [{"name": "A"}, {"name": "B"}]}})");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].first, "PIERWSZE");
  EXPECT_EQ(w[0].second.podmioty.size(), 2u);
  EXPECT_EQ(w[0].second.request_id, "R2");
}

// Each case breaks a different level of the answer, from the whole body down to one member. The
// full text is compared, so changing a reason in the reader means changing it here too.
TEST(WpisyWykazu, MalformedAnswersThrowWithTheirReason) {
  const struct {
    const char* body;
    const char* powod;
  } przypadki[] = {
      {R"([1])", "odpowiedź nie jest obiektem"},
      {R"({"result": 5})", "result nie jest obiektem"},
      {R"({"result": {"entries": [7]}})", "wpis entries nie jest obiektem"},
      {R"({"result": {"entries": "x"}})", "entries nie jest listą"},
      {R"({"result": {"subjects": [1]}})", "podmiot nie jest obiektem"},
      {R"({"result": {"requestId": 3, "entries": []}})", "requestId nie jest tekstem"},
  };
  for (const auto& p : przypadki) {
    try {
      wpisy(p.body);
      // Reached when the reader accepts a malformed body; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "read " << p.body;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("nieprawidłowa odpowiedź Białej Listy: ") + p.powod)
          << p.body;
    }
  }
}

// Null, false, 0, "" and empty containers read as absent where an object or a list is due.
TEST(WpisyWykazu, TheCheckAnswersAssignmentWithEmptyValuesReadAsNone) {
  // The register's word is passed on unchanged, and an absent one becomes empty text. "NIE" and ""
  // thus stay distinct: a refusal is not the same as no answer.
  const struct {
    const char* body;
    const char* przypisanie;
  } przypadki[] = {
      {R"({"result": {"accountAssigned": "TAK"}})", "TAK"},
      {R"({"result": {"accountAssigned": "NIE"}})", "NIE"},
      {R"({"result": {"accountAssigned": null}})", ""},
      {R"({"result": false})", ""},
      {R"({"result": ""})", ""},
      {"null", ""},
      {"{}", ""},
  };
  for (const auto& p : przypadki) EXPECT_EQ(czytaj_przypisanie(json::parse(p.body)), p.przypisanie) << p.body;
  // Values that are not empty get no such leniency: the number 1 is no text, and a bare "TAK" is
  // no object, though a bare "" as the result reads as none.
  EXPECT_THROW(czytaj_przypisanie(json::parse(R"({"result": {"accountAssigned": 1}})")), std::runtime_error);
  EXPECT_THROW(czytaj_przypisanie(json::parse(R"("TAK")")), std::runtime_error);
}

}  // namespace
}  // namespace wira

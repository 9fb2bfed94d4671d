// Register failures as error texts: the table of HTTP error replies with the
// quota rule, the strict reading of a body as UTF-8 JSON, and the texts of
// undelivered and oversized replies.
#include "register/bledy_api.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

// One reply and what blad_http should make of it; limit says whether the failure is of the
// spent-quota kind.
struct PrzypadekBledu {
  int status;
  std::string body;
  std::string tekst;
  bool limit;
};

TEST(BledyApi, HttpErrorsFollowTheErrorTable) {
  // A 429 is the quota whatever its body, and so is a 400 whose message has the word "limit" in
  // any letter case. Otherwise code and message are joined by a space and the ends trimmed: "WL-1
  // " and "x" keep both blanks inside "WL-1  x". A numeric code is printed and a null message
  // skipped. If nothing but blanks remains, or the body is no readable JSON object, the text is
  // "HTTP" and the status.
  const PrzypadekBledu przypadki[] = {
      {429, "<html>Too Many Requests</html>", TEKST_LIMITU, true},
      {429, R"({"code": "WL-191", "message": "Limit żądań wyczerpany."})", TEKST_LIMITU, true},
      {429, "", TEKST_LIMITU, true},
      {400, R"({"code": "WL-130", "message": "Limit 30 kont przekroczony"})", TEKST_LIMITU, true},
      {400, R"({"message": "przekroczono LiMiT"})", TEKST_LIMITU, true},
      {400, R"({"code": "WL-113", "message": "Nieprawidłowa długość NIP."})",
       "WL-113 Nieprawidłowa długość NIP.", false},
      {400, R"({"message": "  tylko wiadomość "})", "tylko wiadomość", false},
      {400, R"({"code": "WL-109"})", "WL-109", false},
      {400, R"({"code": 113, "message": null})", "113", false},
      {400, R"({"code": "WL-1 ", "message": "x"})", "WL-1  x", false},
      {400, "{}", "HTTP 400", false},
      {400, R"({"code": "", "message": " \u00a0"})", "HTTP 400", false},
      {404, "<html><body>Not Found</body></html>", "HTTP 404", false},
      {500, "[1, 2]", "HTTP 500", false},
      {500, R"("tekst")", "HTTP 500", false},
      {503, "\xEF\xBB\xBF{\"code\": \"WL-196\"}", "HTTP 503", false},
      {502, "{\"code\": \"\xC5\"}", "HTTP 502", false},
      {300, "{}", "HTTP 300", false},
  };
  for (const auto& p : przypadki) {
    const Blad b = blad_http(p.status, p.body);
    const std::string opis = std::to_string(p.status) + " " + p.body;
    EXPECT_EQ(b.tekst, p.tekst) << opis;
    // Only the quota kind is checked; for the other rows it is enough that the kind is a different
    // one.
    EXPECT_EQ(b.rodzaj == RodzajBledu::limit_dzienny, p.limit) << opis;
  }
}

TEST(BledyApi, OnlyStrictUtf8JsonIsABody) {
  // The "null" row expects true: has_value() tells whether the body could be read, so JSON null
  // must stay distinct from an unreadable body.
  const struct {
    std::string body;
    bool json;
  } przypadki[] = {
      {"{\"a\": 1}", true},         {" [] ", true},       {"null", true},
      {"\"\xC5\x82\"", true},       {"", false},          {"   ", false},
      {"<html>ok</html>", false},   {"{\"a\": 1", false}, {"\xEF\xBB\xBF{}", false},
      {"{\"a\": \"\xC5\"}", false}, {"{} {}", false},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(czytaj_json(p.body).has_value(), p.json) << testing::PrintToString(p.body);
}

// The helper brak_polaczenia in api_get_test.cpp matches this same wording, so the two must change
// together.
TEST(BledyApi, UndeliveredTextNamesHostAndReason) {
  EXPECT_EQ(tekst_braku_polaczenia("wykazpodatnikowvat.mf.gov.pl", "Could not resolve host"),
            "brak polaczenia z wykazpodatnikowvat.mf.gov.pl (Could not resolve host)");
}

TEST(BledyApi, OversizedReplyTextNamesTheLimitInMegabytes) {
  EXPECT_EQ(tekst_za_duzej_odpowiedzi(), "odpowiedz rejestru jest za duza (ponad 64 MB)");
}

}  // namespace
}  // namespace wira

// Register faults through the real executable in live mode: a connection broken
// off mid-body, a silent server, an HTML error page, a redirect loop, 10 MB
// bodies and one above the 64 MB limit. Each must end the job normally with the error text in blad_api and
// the counters untouched, never as a hung job or a crashed process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/program.h"
#include "support/program_na_zywo.h"

namespace wira::test {
namespace {

using Zegar = std::chrono::steady_clock;

const std::string KONTO_ABC = "38101010100000001234567890";
const std::string PLIK =
    "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\nABC Sp. z o.o.;" + KONTO_ABC + ";100,00;FV 1;\r\n";
const std::string BEZ_ZMIAN = R"({"zapytania":0,"checki":0,"konta":0,"z_cache":0,"limit_wyczerpany":false})";

// A search answer for the one account, `rozmiar` bytes long when that is more than
// its bare size (padded with a member the program ignores).
std::string odpowiedz_wyszukiwania(std::size_t rozmiar = 0) {
  std::string body =
      R"({"result": {"entries": [{"identifier": ")" + KONTO_ABC +
      R"(", "subjects": [{"name": "ABC SP. Z O.O.", "nip": "5250001121", "statusVat": "Czynny"}]}], )"
      R"("requestId": "req-duzy", "padding": ")";
  if (body.size() + 3 < rozmiar) body.append(rozmiar - body.size() - 3, 'x');
  return body + "\"}}";
}

OdpowiedzRejestru urwana(bool reset) {
  OdpowiedzRejestru o = OdpowiedzRejestru::json(odpowiedz_wyszukiwania(64 * 1024));
  o.przerwa_po_bajtach = 20000;
  o.zerwij = true;
  o.resetuj = reset;
  return o;
}

class RegisterFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::make_unique<Program>(ustawienia_na_zywo(rejestr_));
    klient_ = uruchom_z_klientem(*program_);
    ASSERT_TRUE(klient_);
  }

  // Runs the one-transfer file; the job must finish "gotowe". Gives the result document.
  nlohmann::ordered_json wynik(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const std::string koncowy = klient_->czekaj(klient_->start({{"data_b64", base64(PLIK)}}), limit).koncowy;
    const auto j = nlohmann::ordered_json::parse(koncowy, nullptr, false);
    EXPECT_TRUE(j.is_object() && j["stan"] == "gotowe") << koncowy.substr(0, 500);
    return j.is_object() ? j["wynik"] : nlohmann::ordered_json();
  }

  // The job ended with a search error: the transfer unverified, the counters untouched.
  std::string blad_wyszukiwania(const nlohmann::ordered_json& w) {
    EXPECT_EQ(w["przelewy"][0]["status"], "NIEZWERYFIKOWANY");
    EXPECT_EQ(w["meta"]["licznik"].dump(), BEZ_ZMIAN);
    EXPECT_EQ(klient_->ping()["licznik"].dump(), BEZ_ZMIAN);
    EXPECT_TRUE(program_->proces().dziala());
    if (!w["meta"]["blad_api"].is_string()) {
      ADD_FAILURE() << "blad_api is not a text: " << w["meta"]["blad_api"].dump();
      return "";
    }
    return w["meta"]["blad_api"];
  }

  FalszywyRejestr rejestr_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<KlientZadan> klient_;
};

TEST_F(RegisterFaults, BrokenOffBodiesAndErrorPagesBecomeErrorTexts) {
  struct Przypadek {
    std::string opis;
    OdpowiedzRejestru odpowiedz;
    std::string blad;  // exact text, or "" for "a text of the failure, not a delivery error"
  };
  OdpowiedzRejestru strona_bledu = OdpowiedzRejestru::json(
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
      "<body><h1>Błąd serwera</h1><p>{\"code\": \"WL-500\"}</p></body></html>",
      500);
  strona_bledu.content_type = "text/html; charset=utf-8";
  OdpowiedzRejestru nie_json = OdpowiedzRejestru::json(std::string(10 * 1024 * 1024, '<'));
  nie_json.content_type = "text/html";
  const Przypadek PRZYPADKI[] = {
      {"connection reset mid-body", urwana(true), ""},
      {"connection closed mid-body without close_notify", urwana(false), ""},
      {"500 with an HTML body", strona_bledu, "HTTP 500"},
      {"10 MB 200 body that is not JSON", nie_json,
       "odpowiedz rejestru (HTTP 200) nie jest poprawnym JSON w UTF-8"},
  };
  for (const Przypadek& c : PRZYPADKI) {
    SCOPED_TRACE(c.opis);
    const std::size_t przed = rejestr_.liczba_zapytan();
    rejestr_.dodaj(c.odpowiedz);
    const std::string blad = blad_wyszukiwania(wynik());
    EXPECT_EQ(rejestr_.liczba_zapytan(), przed + 1);  // nothing is retried
    if (c.blad.empty()) {
      // Lost while reading the answer: the failure's own description, not "brak polaczenia z".
      EXPECT_FALSE(blad.empty());
      EXPECT_NE(blad.rfind("brak polaczenia z ", 0), 0u) << blad;
    } else {
      EXPECT_EQ(blad, c.blad);
    }
  }
}

TEST_F(RegisterFaults, RedirectLoopEndsWithAnErrorText) {
  rejestr_.domyslnie(
      [](const ZapytanieRejestru& z) { return OdpowiedzRejestru::przekierowanie(302, z.cel); });
  EXPECT_EQ(blad_wyszukiwania(wynik()), "zbyt wiele przekierowan (ponad 10)");
  EXPECT_EQ(rejestr_.liczba_zapytan(), 11u);  // the request and ten redirects
}

TEST_F(RegisterFaults, TenMegabyteAnswerIsReadWhole) {
  rejestr_.dodaj(OdpowiedzRejestru::json(odpowiedz_wyszukiwania(10 * 1024 * 1024)));
  const auto w = wynik();
  EXPECT_TRUE(w["meta"]["blad_api"].is_null()) << w["meta"]["blad_api"].dump();
  EXPECT_EQ(w["przelewy"][0]["status"], "ZGODNY");
  EXPECT_EQ(w["przelewy"][0]["request_id"], "req-duzy");
  EXPECT_EQ(w["meta"]["licznik"].dump(),
            R"({"zapytania":1,"checki":0,"konta":1,"z_cache":0,"limit_wyczerpany":false})");
}

// Sent without a Content-Length and followed by silence: the job ends with the
// size failure only if the program stops reading at the limit.
TEST_F(RegisterFaults, AnswerAboveSixtyFourMegabytesIsARegisterFailure) {
  const std::size_t rozmiar = std::size_t{64} * 1024 * 1024 + 1;
  OdpowiedzRejestru o = OdpowiedzRejestru::json(odpowiedz_wyszukiwania(rozmiar));
  o.bez_dlugosci = true;
  o.przerwa_po_bajtach = rozmiar;
  o.przestoj = std::chrono::seconds(60);
  rejestr_.dodaj(std::move(o));
  EXPECT_EQ(blad_wyszukiwania(wynik()), "odpowiedz rejestru jest za duza (ponad 64 MB)");
  EXPECT_EQ(rejestr_.liczba_zapytan(), 1u);
}

class RegisterFaultsSlow : public RegisterFaults {};

// The server sends the headers and part of the body, then nothing for 60 s:
// the 30 s data time-out ends the request (libcurl's low-speed window makes it
// a little over 30 s) and the job finishes with the failure's text.
TEST_F(RegisterFaultsSlow, SilentServerMidBodyTimesOutAfterThirtySeconds) {
  OdpowiedzRejestru o = OdpowiedzRejestru::json(odpowiedz_wyszukiwania(4096));
  o.przerwa_po_bajtach = 1000;
  o.przestoj = std::chrono::seconds(60);
  rejestr_.dodaj(o);
  const auto t0 = Zegar::now();
  const std::string blad = blad_wyszukiwania(wynik(std::chrono::seconds(55)));
  const double s = std::chrono::duration<double>(Zegar::now() - t0).count();
  EXPECT_GE(s, 30.0);
  EXPECT_FALSE(blad.empty());
  EXPECT_NE(blad.rfind("brak polaczenia z ", 0), 0u) << blad;
  std::printf("silent register: job ended after %.1f s with \"%s\"\n", s, blad.c_str());
}

}  // namespace
}  // namespace wira::test

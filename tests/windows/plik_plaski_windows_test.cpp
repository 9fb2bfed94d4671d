// The flat file's download by the Windows executable under Wine, over WinHTTP
// from the fake HTTPS server (its CA in the Wine prefix): a published day is
// downloaded whole and then needs 7-Zip, which the prefix lacks; an unpublished
// day, a cut-off transfer and a redirect away from https each end with their
// text, and no failed download leaves a file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/plik_plaski_generator.h"
#include "support/proces.h"
#include "support/temp_dir.h"
#include "windows/program_windows.h"

namespace wira::test {
namespace {

using json = nlohmann::json;

const std::string BEZ_7ZIP =
    "Nie udało się rozpakować pliku płaskiego: do archiwum .7z potrzebny jest zainstalowany 7-Zip "
    "(www.7-zip.org); można też wczytać rozpakowany plik .json";

class WindowsPlikPlaski : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { zaufaj_w_wine(FalszywyRejestr::plik_ca()); }

  void SetUp() override {
    serwer_.domyslnie([this](const ZapytanieRejestru& z) {
      std::lock_guard b(m_);
      const auto it = pliki_.find(z.sciezka);
      return it != pliki_.end() ? it->second : OdpowiedzRejestru::json("<html>not found</html>", 404);
    });
    const std::string baza = "https://localhost:" + std::to_string(serwer_.port());
    program_ = std::make_unique<ProgramWindows>(
        false, std::map<std::string, std::string>{{"WIRA_API_URL", baza + "/api"},
                                                  {"WIRA_PLIK_PLASKI_URL", baza + "/plikplaski"}});
    port_ = program_->uruchom();
    ASSERT_NE(port_, 0);
  }

  // The .7z of a small day, as the ministry publishes it.
  std::string archiwum(const std::string& data) {
    OpisDniaTestowego o;
    o.data = data;
    o.rundy = 1000;  // the fewest a day may have: the checks stay quick under Wine
    o.pary = {{"5250001121", "38101010100000001234567890", false}};
    o.losowe_czynni = 2000;
    const auto plik_json = robocze_.sciezka() / (data + ".json");
    const std::string sha = zapisz_dzien_json(o, plik_json);
    zapisz_7z(plik_json, sha, robocze_.sciezka() / (data + ".7z"));
    return przeczytaj(robocze_.sciezka() / (data + ".7z"));
  }

  void opublikuj(const std::string& sciezka, OdpowiedzRejestru o) {
    std::lock_guard b(m_);
    pliki_[sciezka] = std::move(o);
  }

  // POST /api/plik-plaski/pobierz for `data`, polled to its end.
  Przebieg pobierz(const std::string& data) {
    KlientZadan k(port_);
    const OdpowiedzHttp o = k.zapytaj(zadanie_post("/api/plik-plaski/pobierz", json{{"data", data}}.dump()));
    std::smatch m;
    EXPECT_TRUE(std::regex_match(o.cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) << o.cialo;
    if (m.empty()) return {};
    return k.czekaj(m[1], std::chrono::seconds(120));
  }

  static std::string blad(const Przebieg& p) {
    const json j = json::parse(p.koncowy, nullptr, false);
    EXPECT_EQ(j.value("stan", ""), "blad") << p.koncowy;
    return j.value("blad", "");
  }

  std::size_t zapytan_o(const std::string& sciezka) const {
    std::size_t n = 0;
    for (const auto& z : serwer_.zapytania()) n += z.sciezka == sciezka ? 1 : 0;
    return n;
  }

  // Everything in the flat file's folder of the data directory.
  std::vector<std::string> pliki_dni() const {
    std::vector<std::string> nazwy;
    std::error_code ec;
    const auto katalog = program_->localappdata() / "WIRA_Kontrolka" / "plik_plaski";
    for (const auto& w : std::filesystem::directory_iterator(katalog, ec))
      nazwy.push_back(w.path().filename().string());
    return nazwy;
  }

  std::mutex m_;
  std::map<std::string, OdpowiedzRejestru> pliki_;
  FalszywyRejestr serwer_;
  KatalogTymczasowy robocze_;
  std::unique_ptr<ProgramWindows> program_;
  unsigned short port_ = 0;
};

// A pause in the middle of the body shows the download's progress; the whole
// archive arrived when the job fails only for want of 7-Zip.
TEST_F(WindowsPlikPlaski, PublishedDayIsDownloadedWholeWithProgressThenNeedsSevenZip) {
  OdpowiedzRejestru o;
  o.body = archiwum("20261220");
  o.content_type = "application/x-7z-compressed";
  o.przerwa_po_bajtach = o.body.size() / 2;
  o.przestoj = std::chrono::seconds(2);
  opublikuj("/plikplaski/20261220.7z", o);

  const Przebieg p = pobierz("2026-12-20");
  EXPECT_EQ(blad(p), BEZ_7ZIP);
  bool w_polowie = false;
  for (const auto& [krok, procent] : p.kroki)
    w_polowie |= krok == "Pobieram plik płaski" && procent > 0 && procent < 50;
  EXPECT_TRUE(w_polowie) << "no progress seen while the body was half sent";
  ASSERT_EQ(zapytan_o("/plikplaski/20261220.7z"), 1u);
  const auto z = serwer_.zapytania().back();
  EXPECT_EQ(z.naglowek("User-Agent"), "WIRA-Kontrolka/1.0");
  EXPECT_EQ(pliki_dni(), std::vector<std::string>{});
}

TEST_F(WindowsPlikPlaski, UnpublishedCutOffAndRedirectedDaysEndWithTheirTextsAndLeaveNoFile) {
  EXPECT_EQ(blad(pobierz("2026-12-21")),
            "Plik płaski z dnia 2026-12-21 nie jest (jeszcze) opublikowany (HTTP 404)");
  EXPECT_EQ(zapytan_o("/plikplaski/20261221.7z"), 1u);

  OdpowiedzRejestru uciety;
  uciety.body = archiwum("20261219");
  uciety.przerwa_po_bajtach = uciety.body.size() / 2;
  uciety.zerwij = true;
  opublikuj("/plikplaski/20261219.7z", uciety);
  const std::string przerwany = blad(pobierz("2026-12-19"));
  EXPECT_TRUE(przerwany.starts_with("Pobieranie pliku płaskiego zostało przerwane: ")) << przerwany;

  // Followed while it stays on https, refused when it leaves it.
  opublikuj("/plikplaski/20261218.7z", OdpowiedzRejestru::przekierowanie(302, "/lustro/20261218.7z"));
  const std::string http = "http://localhost:" + std::to_string(serwer_.port()) + "/jawny/20261218.7z";
  opublikuj("/lustro/20261218.7z", OdpowiedzRejestru::przekierowanie(301, http));
  EXPECT_EQ(blad(pobierz("2026-12-18")),
            "Nie udało się pobrać pliku płaskiego: adres nie jest adresem https: " + http);
  EXPECT_EQ(zapytan_o("/lustro/20261218.7z"), 1u);
  EXPECT_EQ(zapytan_o("/jawny/20261218.7z"), 0u);

  EXPECT_EQ(pliki_dni(), std::vector<std::string>{});
}

}  // namespace
}  // namespace wira::test

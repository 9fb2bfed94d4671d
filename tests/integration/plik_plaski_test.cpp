// The flat file end to end over the real executable: import of a .7z and a
// .json through the raw-body route (and the program's memory while it reads
// long runs of blanks), download from a fake HTTPS server (a day not yet
// published, a cut-off transfer), verifications whose NIP checks the flat file
// answers without the register, or misses so that the register asks, and what
// start-up removes from the data directory.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>

#include "plik_plaski/import.h"
#include "support/fake_register.h"
#include "support/klient_http.h"
#include "support/klient_zadan.h"
#include "support/plik_plaski_generator.h"
#include "support/proces.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace wira::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Sanitizers' shadow memory and quarantine would dwarf the program's own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Z_SANITIZEREM = true;
#elif defined(__has_feature)
constexpr bool Z_SANITIZEREM = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool Z_SANITIZEREM = false;
#endif

// The peak resident memory of process `pid` so far (VmHWM), in MB.
double szczyt_pamieci_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string linia; std::getline(status, linia);)
    if (linia.starts_with("VmHWM:")) return std::stod(linia.substr(6)) / 1024.0;
  ADD_FAILURE() << "no VmHWM for " << pid;
  return 0;
}

const std::string KONTO_ABC = "38101010100000001234567890";
const std::string NIP_ABC = "5250001121";
const std::string KONTO_MODRE = "05102030400000009876543210";
const std::string NIP_MODRE = "7777777777";

class PlikPlaski : public ::testing::Test {
 protected:
  void SetUp() override {
    rejestr_.domyslnie([this](const ZapytanieRejestru& z) { return odpowiedz(z); });
    UstawieniaProgramu u;
    u.demo = false;
    u.srodowisko = {{"WIRA_API_URL", rejestr_.api_url()},
                    {"WIRA_PLIK_PLASKI_URL", rejestr_.adres() + "/plikplaski"},
                    {"SSL_CERT_FILE", FalszywyRejestr::plik_ca()}};
    program_ = std::make_unique<Program>(u);
    program_->uruchom();
    const unsigned short port = program_->czekaj_na_start();
    ASSERT_NE(port, 0);
    klient_ = std::make_unique<KlientZadan>(port);
  }

  // A day whose file holds the ABC pair only; written as JSON and as 7z.
  std::filesystem::path dzien(const std::string& data, bool archiwum) {
    OpisDniaTestowego o;
    o.data = data;
    o.pary = {{NIP_ABC, KONTO_ABC, false}};
    o.maski = {"XX10203040YYYXXXXXXXXXXXXX"};
    const auto json_plik = pliki_.sciezka() / (data + ".json");
    const std::string sha = zapisz_dzien_json(o, json_plik);
    if (!archiwum) return json_plik;
    zapisz_7z(json_plik, sha, pliki_.sciezka() / (data + ".7z"));
    return pliki_.sciezka() / (data + ".7z");
  }

  std::string job_id(const OdpowiedzHttp& o) {
    std::smatch m;
    EXPECT_EQ(o.status, 200) << o.cialo;
    if (!std::regex_match(o.cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) return "";
    return m[1];
  }

  // Runs the job to its final record.
  json koniec(const std::string& id, std::chrono::seconds limit = 60s) {
    const Przebieg p = klient_->czekaj(id, limit);
    return json::parse(p.koncowy, nullptr, false);
  }

  json importuj(const std::filesystem::path& plik, const std::string& nazwa) {
    return koniec(
        job_id(klient_->zapytaj(zadanie_post("/api/plik-plaski/import?plik=" + nazwa, przeczytaj(plik)))));
  }

  json pobierz(const std::string& data) {
    return koniec(
        job_id(klient_->zapytaj(zadanie_post("/api/plik-plaski/pobierz", json{{"data", data}}.dump()))));
  }

  json dni() { return json::parse(klient_->zapytaj(zadanie_get("/api/plik-plaski")).cialo, nullptr, false); }

  std::filesystem::path katalog_dni() const {
    return program_->localappdata() / "WIRA_Kontrolka" / "plik_plaski";
  }

  // Everything in the days' folder: index files and any temporary leftovers.
  std::size_t plikow_dni() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& w : std::filesystem::directory_iterator(katalog_dni())) ++n;
    return n;
  }

  std::size_t sprawdzenia_w_rejestrze() const {
    std::size_t n = 0;
    for (const auto& z : rejestr_.zapytania()) n += z.sciezka.starts_with("/api/check/") ? 1 : 0;
    return n;
  }

  // Archives by path for downloads, the register's answers for everything under /api.
  OdpowiedzRejestru odpowiedz(const ZapytanieRejestru& z) {
    std::lock_guard b(m_);
    if (const auto it = archiwa_.find(z.sciezka); it != archiwa_.end()) return it->second;
    if (z.sciezka.starts_with("/api/search/bank-accounts/")) {
      json wpisy = json::array();
      for (const std::string& k : {KONTO_MODRE, KONTO_ABC}) {
        const json podmiot = {{"name", k == KONTO_ABC ? "ABC SP. Z O.O." : "MODRE WRZOSY"},
                              {"nip", k == KONTO_ABC ? NIP_ABC : NIP_MODRE},
                              {"statusVat", "Czynny"}};
        wpisy.push_back({{"identifier", k}, {"subjects", json::array({podmiot})}});
      }
      return OdpowiedzRejestru::json(json{{"result", {{"entries", wpisy}, {"requestId", "req-1"}}}}.dump());
    }
    if (z.sciezka.starts_with("/api/check/"))
      return OdpowiedzRejestru::json(R"({"result": {"accountAssigned": "TAK", "requestId": "chk-1"}})");
    return OdpowiedzRejestru::json("<html>not found</html>", 404);
  }

  void opublikuj(const std::string& sciezka, OdpowiedzRejestru o) {
    std::lock_guard b(m_);
    archiwa_[sciezka] = std::move(o);
  }

  std::mutex m_;
  std::map<std::string, OdpowiedzRejestru> archiwa_;
  FalszywyRejestr rejestr_;
  KatalogTymczasowy pliki_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<KlientZadan> klient_;
};

TEST_F(PlikPlaski, ImportsArchiveAndJsonAndListsThemNewestFirst) {
  EXPECT_EQ(dni().dump(), R"({"dni":[]})");
  const json z_archiwum = importuj(dzien("20261220", true), "20261220.7z");
  ASSERT_EQ(z_archiwum["stan"], "gotowe") << z_archiwum.dump();
  EXPECT_EQ(z_archiwum["procent"], 100);
  const json& d = z_archiwum["wynik"];
  EXPECT_EQ(d["data"], "2026-12-20");
  EXPECT_EQ(d["czynni"], 201);
  EXPECT_EQ(d["zwolnieni"], 50);
  EXPECT_EQ(d["maski"], 1);
  EXPECT_EQ(d["sha512"].get<std::string>().size(), 128u);
  EXPECT_EQ(d["rozmiar"], std::filesystem::file_size(katalog_dni() / "20261220.idx"));

  const json z_json = importuj(dzien("20261219", false), "20261219.json");
  ASSERT_EQ(z_json["stan"], "gotowe") << z_json.dump();
  const json lista = dni();
  ASSERT_EQ(lista["dni"].size(), 2u);
  EXPECT_EQ(lista["dni"][0], z_archiwum["wynik"]);
  EXPECT_EQ(lista["dni"][1], z_json["wynik"]);
  EXPECT_EQ(json::parse(klient_->zapytaj(zadanie_get("/api/plik-plaski")).cialo).dump(), lista.dump());

  // A day's archive under another day's name, and a cut-off archive: each
  // job fails and leaves the directory as it was.
  const json inny_dzien = importuj(pliki_.sciezka() / "20261220.7z", "20261218.7z");
  EXPECT_EQ(inny_dzien["stan"], "blad") << inny_dzien.dump();
  EXPECT_EQ(inny_dzien["blad"], "To plik płaski z dnia 2026-12-20, a nie z dnia 2026-12-18");
  const std::string polowa = przeczytaj(pliki_.sciezka() / "20261220.7z").substr(0, 4000);
  const json uciety =
      koniec(job_id(klient_->zapytaj(zadanie_post("/api/plik-plaski/import?plik=20261217.7z", polowa))));
  EXPECT_EQ(uciety["stan"], "blad") << uciety.dump();
  EXPECT_EQ(plikow_dni(), 2u);
  EXPECT_EQ(dni().dump(), lista.dump());
}

TEST_F(PlikPlaski, RefusedUploads) {
  const OdpowiedzHttp o = klient_->zapytaj(zadanie_post("/api/plik-plaski/import", "{}"));
  EXPECT_EQ(o.status, 400);
  EXPECT_NE(o.cialo.find("blad"), std::string::npos);
  // Refused from the header alone: nothing of the body is awaited.
  const auto duzy =
      rozbierz(wyslij(program_->port(),
                      "POST /api/plik-plaski/import?plik=20261220.7z HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Length: 1073741825\r\n\r\n7z",
                      std::chrono::seconds(10))
                   .bajty);
  ASSERT_TRUE(duzy);
  EXPECT_EQ(duzy->status, 413);
  EXPECT_EQ(duzy->cialo, R"j({"blad": "plik jest za duży (ponad 1024 MB)"})j");
  // A web page's request is refused before its body is read, on both routes.
  for (const char* cel : {"/api/plik-plaski/import?plik=20261220.7z", "/api/plik-plaski/pobierz"}) {
    const std::string zadanie = "POST " + std::string(cel) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: https://example.com\r\n"
                                "Content-Length: 2\r\n\r\n{}";
    const auto obcy = rozbierz(wyslij(program_->port(), zadanie).bajty);
    ASSERT_TRUE(obcy) << cel;
    EXPECT_EQ(obcy->status, 403) << cel;
  }
  EXPECT_EQ(dni()["dni"].size(), 0u);
  EXPECT_EQ(plikow_dni(), 0u);
}

TEST_F(PlikPlaski, ImportKeepsItsOwnBodyLimitTakesChunkedBodiesAndStaysOutOfTheHistory) {
  // Above the limit of every other route, yet under the import's: the server
  // waits for the body instead of refusing it, and a client that stops sending
  // gets no 413 and leaves no upload behind.
  const auto przerwany =
      wyslij(program_->port(),
             "POST /api/plik-plaski/import?plik=20261220.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
             "Content-Length: 314572800\r\n\r\n{\"naglowek\"",
             std::chrono::seconds(10), true);
  EXPECT_TRUE(przerwany.zamknieta);
  EXPECT_FALSE(rozbierz(przerwany.bajty)) << przerwany.bajty;
  EXPECT_EQ(plikow_dni(), 0u);

  const auto o =
      rozbierz(wyslij(program_->port(), zadanie_post_kawalkami("/api/plik-plaski/import?plik=20261220.7z",
                                                               przeczytaj(dzien("20261220", true)), 4096))
                   .bajty);
  ASSERT_TRUE(o);
  const json wynik = koniec(job_id(*o));
  ASSERT_EQ(wynik["stan"], "gotowe") << wynik.dump();
  EXPECT_EQ(wynik["wynik"]["data"], "2026-12-20");
  EXPECT_EQ(wynik["wynik"]["sha512"], dni()["dni"][0]["sha512"]);
  // An import is no check of transfers: the history of checks has nothing of it.
  EXPECT_EQ(klient_->zapytaj(zadanie_get("/api/historia")).cialo, R"({"przebiegi": []})");
  const auto historia = program_->localappdata() / "WIRA_Kontrolka" / "historia";
  std::error_code ec;
  for (const auto& w : std::filesystem::directory_iterator(historia, ec))
    EXPECT_EQ(w.path().filename(), "indeks.json") << "a run file: " << w.path();
}

// An upload the disk cannot take, here cut off by a file-size limit on the
// program as a full disk would cut it: the route's 500, not a 400 that blames
// the request; nothing left behind, and the program serves on.
TEST(PlikPlaskiBezMiejsca, AnUploadTheDiskCannotTakeGetsA500AndLeavesNoFile) {
  UstawieniaProgramu u;
  u.limit_rozmiaru_pliku = 1 << 20;
  u.bledy_do_pliku = true;
  Program program(u);
  program.uruchom();
  const unsigned short port = program.czekaj_na_start();
  ASSERT_NE(port, 0);
  const std::string cialo(3 << 20, 'x');
  for (const bool kawalkami : {false, true}) {
    SCOPED_TRACE(kawalkami ? "chunked" : "Content-Length");
    const std::string cel = "/api/plik-plaski/import?plik=20261220.json";
    const auto surowa =
        wyslij(port, kawalkami ? zadanie_post_kawalkami(cel, cialo, 65536) : zadanie_post(cel, cialo),
               std::chrono::seconds(20));
    const auto o = rozbierz(surowa.bajty);
    ASSERT_TRUE(o) << surowa.bajty.substr(0, 200);
    EXPECT_EQ(o->status, 500);
    EXPECT_EQ(o->cialo, R"({"blad": "nie mozna zapisac pliku w katalogu danych"})");
    const auto katalog = program.localappdata() / "WIRA_Kontrolka" / "plik_plaski";
    for (const auto& w : std::filesystem::directory_iterator(katalog))
      ADD_FAILURE() << "left behind: " << w.path();
  }
  EXPECT_EQ(rozbierz(wyslij(port, zadanie_get("/api/ping")).bajty).value_or(OdpowiedzHttp{}).status, 200);
  EXPECT_NE(przeczytaj(program.plik_bledow()).find("blad zapisu wysylanego pliku"), std::string::npos);
}

TEST_F(PlikPlaski, DownloadsTheDayAndReportsUnpublishedAndCutOffDays) {
  OdpowiedzRejestru archiwum;
  archiwum.body = przeczytaj(dzien("20261220", true));
  archiwum.content_type = "application/x-7z-compressed";
  opublikuj("/plikplaski/20261220.7z", archiwum);
  const json pobrany = pobierz("2026-12-20");
  ASSERT_EQ(pobrany["stan"], "gotowe") << pobrany.dump();
  EXPECT_EQ(pobrany["wynik"]["data"], "2026-12-20");

  // Already there: nothing is downloaded again.
  const std::size_t przed = rejestr_.liczba_zapytan();
  EXPECT_EQ(pobierz("2026-12-20")["stan"], "gotowe");
  EXPECT_EQ(rejestr_.liczba_zapytan(), przed);

  const json brak = pobierz("2026-12-21");
  ASSERT_EQ(brak["stan"], "blad");
  EXPECT_EQ(brak["blad"], "Plik płaski z dnia 2026-12-21 nie jest (jeszcze) opublikowany (HTTP 404)");

  OdpowiedzRejestru uciety = archiwum;
  uciety.przerwa_po_bajtach = archiwum.body.size() / 2;
  uciety.zerwij = true;
  opublikuj("/plikplaski/20261219.7z", uciety);
  const json przerwany = pobierz("2026-12-19");
  ASSERT_EQ(przerwany["stan"], "blad");
  EXPECT_TRUE(
      przerwany["blad"].get<std::string>().starts_with("Pobieranie pliku płaskiego zostało przerwane"))
      << przerwany["blad"];

  ASSERT_EQ(dni()["dni"].size(), 1u);
  EXPECT_EQ(plikow_dni(), 1u);  // no leftovers of the failed downloads

  const OdpowiedzHttp zla_data =
      klient_->zapytaj(zadanie_post("/api/plik-plaski/pobierz", R"({"data": "21.12.2026"})"));
  EXPECT_EQ(zla_data.status, 400);
}

TEST_F(PlikPlaski, VerificationAsksTheFlatFileFirstAndTheRegisterAfterAMiss) {
  const json d = importuj(dzien("20261220", true), "20261220.7z");
  ASSERT_EQ(d["stan"], "gotowe");
  const std::string csv = "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\nABC Sp. z o.o.;" + KONTO_ABC + ";1,00;FV 1;" +
                          NIP_ABC + "\r\nModre Wrzosy;" + KONTO_MODRE + ";2,00;FV 2;" + NIP_MODRE + "\r\n";
  const auto uruchom = [&](const std::string& data) {
    const json j = json::parse(
        klient_->czekaj(klient_->start({{"data_b64", base64(csv)}, {"data", data}, {"nip_check", true}}))
            .koncowy);
    EXPECT_EQ(j["stan"], "gotowe") << j.dump();
    return j["wynik"];
  };

  const json w = uruchom("2026-12-20");
  std::map<int, json> po_lp;
  for (const auto& p : w["przelewy"]) po_lp[p["lp"]] = p;
  EXPECT_EQ(po_lp[1]["nip_check"], "TAK");
  EXPECT_EQ(po_lp[1]["plik_plaski"], "2026-12-20");
  EXPECT_EQ(po_lp[1]["zrodlo_statusu"], "nip_check");
  // The miss went to the register, whose answer stands as it always did.
  EXPECT_EQ(po_lp[2]["nip_check"], "TAK");
  EXPECT_FALSE(po_lp[2].contains("plik_plaski"));
  EXPECT_EQ(sprawdzenia_w_rejestrze(), 1u);
  for (const auto& z : rejestr_.zapytania()) {
    if (z.sciezka.starts_with("/api/check/")) {
      EXPECT_EQ(z.sciezka, "/api/check/nip/" + NIP_MODRE + "/bank-account/" + KONTO_MODRE);
    }
  }
  EXPECT_EQ(w["meta"]["plik_plaski"], (json{{"data", "2026-12-20"}, {"sha512", d["wynik"]["sha512"]}}));
  EXPECT_EQ(w["meta"]["licznik"]["checki"], 1);

  // Another date has no day: every check goes to the register, and no member appears.
  const json inny = uruchom("2026-12-19");
  EXPECT_FALSE(inny["meta"].contains("plik_plaski"));
  for (const auto& p : inny["przelewy"]) EXPECT_FALSE(p.contains("plik_plaski"));
  EXPECT_EQ(sprawdzenia_w_rejestrze(), 3u);
}

TEST_F(PlikPlaski, LongRunsOfBlanksAreReadWithFlatMemory) {
  // Days whose JSON opens with a run of blanks: 200 MB uploaded as the .json,
  // 400 MB inside a .7z of a few hundred kilobytes.
  const std::string reszta_json = przeczytaj(dzien("20261219", false)).substr(1);
  const std::string reszta_7z = przeczytaj(dzien("20261220", false)).substr(1);
  const auto plik_7z = pliki_.sciezka() / "odstepy.7z";
  zapisz_7z_z_odstepami(plik_7z, "20261220.json", "{", 400u << 20, reszta_7z);

  const auto wyslany = rozbierz(wyslij(program_->port(),
                                       zadanie_post("/api/plik-plaski/import?plik=20261219.json",
                                                    "{" + std::string(200u << 20, ' ') + reszta_json),
                                       120s)
                                    .bajty);
  ASSERT_TRUE(wyslany);
  const json z_json = koniec(job_id(*wyslany), 240s);
  ASSERT_EQ(z_json["stan"], "gotowe") << z_json.dump();
  EXPECT_EQ(z_json["wynik"]["czynni"], 201);
  const json z_7z = koniec(
      job_id(klient_->zapytaj(zadanie_post("/api/plik-plaski/import?plik=20261220.7z", przeczytaj(plik_7z)))),
      240s);
  ASSERT_EQ(z_7z["stan"], "gotowe") << z_7z.dump();
  EXPECT_EQ(z_7z["wynik"]["czynni"], 201);
  if (!Z_SANITIZEREM) {
    EXPECT_LT(szczyt_pamieci_mb(program_->proces().pid()), 100.0);
  }
}

// A sound day, leftovers of writes cut off by a crash (in the flat file's
// folder and elsewhere in the data directory), an index an older version wrote
// for a day of no calendar and one cut off: start-up removes what the program
// wrote and cannot use, and only that.
TEST(PlikPlaskiStart, StartUpRemovesWhatTheProgramLeftAndCannotUse) {
  Program program;
  const auto dane = program.localappdata() / "WIRA_Kontrolka";
  const auto dni = dane / "plik_plaski";
  for (const char* k : {"plik_plaski", "historia", "odpowiedzi_dnia"})
    std::filesystem::create_directories(dane / k);
  OpisDniaTestowego o;
  o.data = "20261220";
  zapisz_dzien_json(o, program.tmp() / "20261220.json");
  plik_plaski::ZlecenieImportu z;
  z.plik = program.tmp() / "20261220.json";
  z.nazwa = "20261220.json";
  ASSERT_TRUE(plik_plaski::importuj(z, dni, nullptr).ok());
  std::filesystem::copy_file(dni / "20261220.idx", dni / "20261399.idx");
  std::filesystem::copy_file(dni / "20261220.idx", dni / "20261219.idx");
  std::filesystem::resize_file(dni / "20261219.idx", 1000);

  // Untouched for two hours, unless fresh: another window's write may own it.
  const auto utworz = [](const std::filesystem::path& p, bool swiezy) {
    if (!std::filesystem::exists(p)) std::ofstream(p) << "x";
    if (!swiezy) std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - 2h);
  };
  const std::vector<std::filesystem::path> usuwane = {
      dni / "20261399.idx",
      dni / "20261219.idx",
      dni / ".import-123-4.tmp",
      dni / ".import-upload-123-5.tmp",
      dane / "historia" / "indeks.json.tmp-4242-7",
      dane / "historia" / "7f3a9c2e1b4d.json.tmp-4242-8",
      dane / "odpowiedzi_dnia" / "2026-12-20.json.tmp-4242-9",
  };
  const std::vector<std::pair<std::filesystem::path, bool>> zostaja = {
      {dni / "20261220.idx", false},
      {dni / "notatki.idx", false},
      {dni / "notatki.txt", false},
      {dni / ".import-123-6.tmp", true},
      {dane / "historia" / "moje.tmp", false},
      {dane / "historia" / "indeks.json.tmp-4242-10", true},
      {dane / "kopia.json.tmp", false},
  };
  for (const auto& p : usuwane) utworz(p, false);
  for (const auto& [p, swiezy] : zostaja) utworz(p, swiezy);

  program.uruchom();
  const unsigned short port = program.czekaj_na_start();
  ASSERT_NE(port, 0);
  for (const auto& p : usuwane) EXPECT_FALSE(std::filesystem::exists(p)) << p;
  for (const auto& [p, swiezy] : zostaja) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  const auto lista = json::parse(rozbierz(wyslij(port, zadanie_get("/api/plik-plaski")).bajty).value().cialo);
  ASSERT_EQ(lista["dni"].size(), 1u);
  EXPECT_EQ(lista["dni"][0]["data"], "2026-12-20");
}

}  // namespace
}  // namespace wira::test

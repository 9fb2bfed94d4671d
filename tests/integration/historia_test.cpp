// The history of checks and the day's kept register answers over the real
// executable: a run saved, listed, served again after a restart byte for byte
// and deleted; damaged run files and index; a data directory that cannot be
// written; and in live mode, a second process of the same day that asks the
// register nothing the first one fetched, and one of the next day that asks again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/fake_register.h"
#include "support/klient_http.h"
#include "support/klient_zadan.h"
#include "support/program.h"
#include "support/program_na_zywo.h"

namespace wira::test {
namespace {

using Json = nlohmann::ordered_json;

const std::string POCZATEK_REKORDU = R"({"stan": "gotowe", "procent": 100, "wynik": )";
const std::string ZAPISANO = R"({"stan": "zapisano"})";

std::string przyklad(const std::string& nazwa) {
  return przeczytaj(std::filesystem::path(WIRA_SOURCE_DIR) / "examples" / nazwa);
}

// The result document inside a finished record, byte for byte; empty when the record has another shape.
std::string dokument(const std::string& rekord) {
  if (rekord.rfind(POCZATEK_REKORDU, 0) != 0 || !rekord.ends_with('}')) return {};
  return rekord.substr(POCZATEK_REKORDU.size(), rekord.size() - POCZATEK_REKORDU.size() - 1);
}

// One job run to its end and its save to its end.
struct Sprawdzenie {
  std::string id;
  std::string rekord;  // the finished record's exact text
  std::string zapis;   // the last state of its save, as GET /api/historia/zapis gave it
};

class Historia : public ::testing::Test {
 protected:
  explicit Historia(UstawieniaProgramu u = {}) : program_(std::move(u)) {}
  void SetUp() override { uruchom(); }

  void uruchom() {
    std::filesystem::remove(program_.domyslny_log());  // the next start's line, not the last one's
    program_.uruchom();
    port_ = program_.czekaj_na_start();
    ASSERT_NE(port_, 0);
  }
  void uruchom_ponownie() {
    ASSERT_EQ(zapytaj(zadanie_post("/api/quit", "")).status, 200);
    ASSERT_EQ(program_.proces().czekaj(std::chrono::seconds(10)), 0);
    uruchom();
  }

  OdpowiedzHttp zapytaj(const std::string& zadanie) { return KlientZadan(port_).zapytaj(zadanie); }
  // Runs a file to its final record, then polls the save until it has ended.
  Sprawdzenie sprawdz_z_zapisem(const std::string& plik, const std::string& nazwa, bool nip_check = false) {
    KlientZadan k(port_);
    Sprawdzenie s;
    s.id = k.start(
        {{"data_b64", base64(plik)}, {"filename", nazwa}, {"data", "2026-12-20"}, {"nip_check", nip_check}});
    s.rekord = k.czekaj(s.id).koncowy;
    for (int i = 0; i < 1000; ++i) {
      const OdpowiedzHttp o = zapytaj(zadanie_get("/api/historia/zapis?id=" + s.id));
      s.zapis = o.cialo;
      if (o.status != 200 || o.cialo != R"({"stan": "zapisywanie"})") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return s;
  }
  // The finished record's exact text, once the save has ended.
  std::string sprawdz(const std::string& plik, const std::string& nazwa, bool nip_check = false) {
    return sprawdz_z_zapisem(plik, nazwa, nip_check).rekord;
  }
  Json lista() { return Json::parse(zapytaj(zadanie_get("/api/historia")).cialo)["przebiegi"]; }
  std::filesystem::path katalog_historii() const {
    return program_.localappdata() / "WIRA_Kontrolka" / "historia";
  }

  Program program_;
  unsigned short port_ = 0;
};

// Each job's id, as POST /api/verify gave it.
std::string ostatni_id(const Json& lista) { return lista.empty() ? "" : lista[0]["id"].get<std::string>(); }

TEST_F(Historia, RunIsSavedListedServedAgainAfterARestartByteForByteAndDeleted) {
  const Sprawdzenie s = sprawdz_z_zapisem(przyklad("przelewy-z-naglowkiem.csv"), "przelewy-z-naglowkiem.csv");
  EXPECT_EQ(s.zapis, ZAPISANO);
  const std::string& rekord = s.rekord;
  const std::string d = dokument(rekord);
  ASSERT_FALSE(d.empty()) << rekord;
  const Json wynik = Json::parse(d);

  const Json przebiegi = lista();
  ASSERT_EQ(przebiegi.size(), 1u);
  const std::string id = ostatni_id(przebiegi);
  EXPECT_EQ(id, s.id);
  const Json oczekiwany = {{"id", id},
                           {"czas", wynik["meta"]["czas"]},
                           {"plik", "przelewy-z-naglowkiem.csv"},
                           {"data", "2026-12-20"},
                           {"liczba", wynik["meta"]["liczba"]},
                           {"podsumowanie", wynik["podsumowanie"]},
                           {"demo", true}};
  EXPECT_EQ(przebiegi[0].dump(), oczekiwany.dump());
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + id)).cialo, rekord);

  uruchom_ponownie();
  EXPECT_EQ(lista().dump(), przebiegi.dump());
  const OdpowiedzHttp zapisany = zapytaj(zadanie_get("/api/historia/wynik?id=" + id));
  EXPECT_EQ(zapisany.status, 200);
  EXPECT_EQ(zapisany.naglowek("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(zapisany.cialo, d);
  // The job of the earlier process is still found, as a finished job; its
  // save state is not known to this process.
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + id)).cialo, rekord);
  EXPECT_EQ(zapytaj(zadanie_get("/api/historia/zapis?id=" + id)).status, 404);

  const OdpowiedzHttp usuniety = zapytaj(zadanie_post("/api/historia/usun", Json{{"id", id}}.dump()));
  EXPECT_EQ(usuniety.status, 200);
  EXPECT_EQ(usuniety.cialo, R"({"ok": true})");
  EXPECT_TRUE(lista().empty());
  const OdpowiedzHttp brak = zapytaj(zadanie_get("/api/historia/wynik?id=" + id));
  EXPECT_EQ(brak.status, 404);
  EXPECT_EQ(brak.cialo, R"({"blad": "nie znaleziono"})");
  EXPECT_EQ(zapytaj(zadanie_post("/api/historia/usun", Json{{"id", id}}.dump())).status, 404);
  EXPECT_EQ(zapytaj(zadanie_post("/api/historia/usun", R"({"id": 5})")).status, 400);
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + id)).cialo, R"({"stan": "brak"})");
  EXPECT_FALSE(std::filesystem::exists(katalog_historii() / (id + ".json")));
}

TEST_F(Historia, DamagedRunFileAndDamagedIndexLeaveTheOtherRunsServed) {
  const std::string pierwszy = dokument(sprawdz(przyklad("przelewy-z-naglowkiem.csv"), "a.csv"));
  const std::string drugi = dokument(sprawdz(przyklad("przelewy-elixir-cp1250.txt"), "b.txt"));
  ASSERT_FALSE(pierwszy.empty());
  ASSERT_FALSE(drugi.empty());
  const Json przed = lista();
  ASSERT_EQ(przed.size(), 2u);
  std::string id_a, id_b;
  for (const Json& p : przed) (p["plik"] == "a.csv" ? id_a : id_b) = p["id"].get<std::string>();

  std::ofstream(katalog_historii() / (id_a + ".json"), std::ios::trunc) << pierwszy.substr(0, 100);
  std::ofstream(katalog_historii() / "indeks.json", std::ios::trunc) << R"({"przebiegi": [{"id")";
  uruchom_ponownie();

  const Json po = lista();
  ASSERT_EQ(po.size(), 2u) << po.dump();
  for (const Json& p : po) {
    EXPECT_EQ(p.contains("uszkodzony"), p["id"] == id_a) << p.dump();
    if (p["id"] == id_b) {
      EXPECT_EQ(p["plik"], "b.txt");
    }
  }
  const OdpowiedzHttp uszkodzony = zapytaj(zadanie_get("/api/historia/wynik?id=" + id_a));
  EXPECT_EQ(uszkodzony.status, 500);
  EXPECT_EQ(uszkodzony.cialo, R"({"blad": "zapis w historii jest uszkodzony"})");
  EXPECT_EQ(zapytaj(zadanie_get("/api/historia/wynik?id=" + id_b)).cialo, drugi);
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + id_a)).cialo, R"({"stan": "brak"})");
  EXPECT_EQ(zapytaj(zadanie_post("/api/historia/usun", Json{{"id", id_a}}.dump())).status, 200);
  EXPECT_EQ(lista().size(), 1u);
  EXPECT_TRUE(program_.proces().dziala());
}

class HistoriaBezZapisu : public Historia {
 protected:
  void SetUp() override {
    // A file where the history's directory should be: nothing can be saved there (also for root).
    std::filesystem::create_directories(katalog_historii().parent_path());
    std::ofstream(katalog_historii()) << "w drodze";
    Historia::SetUp();
  }
};

TEST_F(HistoriaBezZapisu, ResultStaysInTheJobAndSaysWhyItWasNotSaved) {
  const Sprawdzenie s = sprawdz_z_zapisem(przyklad("przelewy-z-naglowkiem.csv"), "a.csv");
  EXPECT_EQ(s.zapis, R"({"stan": "nie_zapisano", "blad": "brak uprawnień do zapisu"})");
  const std::string d = dokument(s.rekord);
  ASSERT_FALSE(d.empty()) << s.rekord;
  EXPECT_EQ(Json::parse(d)["meta"]["plik"], "a.csv");
  EXPECT_TRUE(lista().empty());
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + s.id)).cialo, s.rekord);
}

// A file whose save takes a while: about a megabyte of result document.
std::string duzy_plik(int wiersze) {
  std::string t = "Odbiorca;Rachunek;Kwota;Tytuł\r\n";
  for (int i = 0; i < wiersze; ++i)
    t += "ABC Sp. z o.o.;38101010100000001234567890;1,00;FV " + std::to_string(i) + "\r\n";
  return t;
}

// How many entries of a listing have this id.
long ile_razy(const Json& lista, const std::string& id) {
  return std::count_if(lista.begin(), lista.end(), [&](const Json& p) { return p["id"] == id; });
}

TEST_F(Historia, AFinishedJobIsListedAtOnceAndOnlyOnce) {
  const std::string plik = base64(duzy_plik(3000));
  std::vector<std::pair<std::string, Json>> od_razu;  // each job's entry listed right after "gotowe"
  for (int i = 0; i < 5; ++i) {
    const std::string id =
        KlientZadan(port_).start({{"data_b64", plik}, {"filename", "duzy-" + std::to_string(i) + ".csv"}});
    // Polled as a tool would, without a pause, and listed the moment it has ended.
    std::string rekord;
    for (int proba = 0; proba < 100000; ++proba) {
      rekord = zapytaj(zadanie_get("/api/job?id=" + id)).cialo;
      if (rekord.rfind(R"({"stan": "praca")", 0) != 0) break;
    }
    const Json przebiegi = lista();
    ASSERT_EQ(rekord.rfind(POCZATEK_REKORDU, 0), 0u) << rekord.substr(0, 200);
    ASSERT_EQ(ile_razy(przebiegi, id), 1) << przebiegi.dump();
    for (const Json& p : przebiegi)
      if (p["id"] == id) od_razu.emplace_back(id, p);
  }
  // Once saved, the same entries, each once, as the history lists them.
  for (const auto& [id, wpis] : od_razu) {
    for (int i = 0; i < 1000 && zapytaj(zadanie_get("/api/historia/zapis?id=" + id)).cialo != ZAPISANO; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const Json po_zapisie = lista();
  ASSERT_EQ(po_zapisie.size(), od_razu.size()) << po_zapisie.dump();
  for (const auto& [id, wpis] : od_razu) {
    Json bez_znacznika = wpis;
    bez_znacznika.erase("zapisywanie");
    for (const Json& p : po_zapisie) {
      if (p["id"] == id) {
        EXPECT_EQ(p.dump(), bez_znacznika.dump());
      }
    }
  }
}

// Jobs enough for the first to leave memory: five finished records are kept.
const int JOBY_DO_WYPARCIA = 6;

TEST_F(HistoriaBezZapisu, JobEvictedFromMemoryAndNotSavedIsNotFound) {
  const std::string pierwszy = sprawdz_z_zapisem(przyklad("przelewy-z-naglowkiem.csv"), "a.csv").id;
  for (int i = 1; i < JOBY_DO_WYPARCIA; ++i) sprawdz(przyklad("przelewy-z-naglowkiem.csv"), "a.csv");
  const OdpowiedzHttp o = zapytaj(zadanie_get("/api/job?id=" + pierwszy));
  EXPECT_EQ(o.status, 404);
  EXPECT_EQ(o.cialo, R"({"blad": "nie znaleziono"})");
}

TEST_F(Historia, JobEvictedFromMemoryIsServedFromTheHistoryByteForByte) {
  std::vector<Sprawdzenie> joby;
  for (int i = 0; i < JOBY_DO_WYPARCIA + 1; ++i)
    joby.push_back(
        sprawdz_z_zapisem(przyklad("przelewy-z-naglowkiem.csv"), "plik-" + std::to_string(i) + ".csv"));
  for (const Sprawdzenie& s : joby) {
    ASSERT_EQ(s.zapis, ZAPISANO) << s.id;
    ASSERT_FALSE(dokument(s.rekord).empty()) << s.rekord;
  }
  // The first two have left memory, the others have not: all answer alike.
  for (const Sprawdzenie& s : joby) {
    const OdpowiedzHttp o = zapytaj(zadanie_get("/api/job?id=" + s.id));
    EXPECT_EQ(o.status, 200) << s.id;
    EXPECT_EQ(o.naglowek("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(o.cialo, s.rekord) << s.id;
  }
  EXPECT_EQ(lista().size(), joby.size());
  // Once removed from the history, the first is gone; the last, still in memory, is not.
  for (const Sprawdzenie* s : {&joby.front(), &joby.back()})
    ASSERT_EQ(zapytaj(zadanie_post("/api/historia/usun", Json{{"id", s->id}}.dump())).status, 200);
  const OdpowiedzHttp wyparty = zapytaj(zadanie_get("/api/job?id=" + joby.front().id));
  EXPECT_EQ(wyparty.status, 404);
  EXPECT_EQ(wyparty.cialo, R"({"blad": "nie znaleziono"})");
  EXPECT_EQ(zapytaj(zadanie_get("/api/job?id=" + joby.back().id)).cialo, joby.back().rekord);
}

// The register side: every account is on the list with one subject, every pair assigned.
// A base of its own, so that it exists before the program is set up with its address.
struct ZRejestrem {
  int numer_ = 0;  // only the fake register's one connection thread at a time touches it
  FalszywyRejestr rejestr_;
};

class HistoriaNaZywo : protected ZRejestrem, public Historia {
 protected:
  static UstawieniaProgramu ustawienia(const FalszywyRejestr& rejestr) {
    UstawieniaProgramu u = ustawienia_na_zywo(rejestr);
    u.srodowisko["WIRA_DZIS"] = "2026-12-20";
    return u;
  }
  HistoriaNaZywo() : Historia(ustawienia(rejestr_)) {
    rejestr_.domyslnie([this](const ZapytanieRejestru& z) { return odpowiedz(z); });
  }

  OdpowiedzRejestru odpowiedz(const ZapytanieRejestru& z) {
    const std::string SZUKAJ = "/api/search/bank-accounts/";
    nlohmann::json result;
    if (z.sciezka.rfind(SZUKAJ, 0) == 0) {
      nlohmann::json wpisy = nlohmann::json::array();
      for (const std::string& konto : z.konta_wyszukiwania()) {
        nlohmann::json podmiot = {{"name", "ABC SP. Z O.O."}, {"nip", "5250001121"}, {"statusVat", "Czynny"}};
        wpisy.push_back({{"identifier", konto}, {"subjects", nlohmann::json::array({podmiot})}});
      }
      result = {{"entries", wpisy}, {"requestId", "req-" + std::to_string(++numer_)}};
    } else {
      result = {{"accountAssigned", "TAK"}, {"requestId", "chk-" + std::to_string(++numer_)}};
    }
    return OdpowiedzRejestru::json(nlohmann::json{{"result", result}}.dump());
  }
};

const std::string PLIK_NA_ZYWO =
    "Odbiorca;Rachunek;Kwota;Tytuł;NIP\r\n"
    "ABC Sp. z o.o.;38101010100000001234567890;1,00;FV 1;5250001121\r\n"
    "ABC Sp. z o.o.;05102030400000009876543210;2,00;FV 2;\r\n";

std::vector<std::string> request_idy(const Json& wynik) {
  std::vector<std::string> w;
  for (const Json& p : wynik["przelewy"]) w.push_back(p["request_id"].get<std::string>());
  return w;
}

TEST_F(HistoriaNaZywo, SecondProcessOfTheDayAsksNothingTheFirstFetchedAndTheNextDayAsksAgain) {
  const Json pierwszy = Json::parse(dokument(sprawdz(PLIK_NA_ZYWO, "a.csv", true)));
  ASSERT_EQ(rejestr_.liczba_zapytan(), 2u);  // one search of two accounts, one NIP check
  EXPECT_EQ(request_idy(pierwszy), (std::vector<std::string>{"req-1", "req-1"}));

  uruchom_ponownie();
  const Json drugi = Json::parse(dokument(sprawdz(PLIK_NA_ZYWO, "a.csv", true)));
  EXPECT_EQ(rejestr_.liczba_zapytan(), 2u);
  EXPECT_EQ(request_idy(drugi), request_idy(pierwszy));
  EXPECT_EQ(drugi["przelewy"][0]["nip_check"], "TAK");
  EXPECT_EQ(drugi["meta"]["licznik"].dump(),
            R"({"zapytania":0,"checki":0,"konta":0,"z_cache":3,"limit_wyczerpany":false})");

  program_.ustaw_zmienna("WIRA_DZIS", "2026-12-21");
  uruchom_ponownie();
  const Json trzeci = Json::parse(dokument(sprawdz(PLIK_NA_ZYWO, "a.csv", true)));
  ASSERT_EQ(rejestr_.liczba_zapytan(), 4u);
  EXPECT_EQ(rejestr_.zapytania()[2].sciezka,
            "/api/search/bank-accounts/05102030400000009876543210,38101010100000001234567890");
  EXPECT_EQ(request_idy(trzeci), (std::vector<std::string>{"req-3", "req-3"}));
  const auto dni = program_.localappdata() / "WIRA_Kontrolka" / "odpowiedzi_dnia";
  EXPECT_FALSE(std::filesystem::exists(dni / "2026-12-20.json"));
  EXPECT_TRUE(std::filesystem::exists(dni / "2026-12-21.json"));
}

}  // namespace
}  // namespace wira::test

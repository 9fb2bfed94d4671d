// The server under hostile or unlucky use, over the real executable: a small
// descriptor limit, a browser that outlives the program, chunked and oversized
// request bodies, bodies that arrive slowly or stop.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <regex>
#include <thread>

#include "limity.h"
#include "shell/serwer.h"
#include "support/klient_http.h"
#include "support/klient_zadan.h"
#include "support/plik_plaski_generator.h"
#include "support/program.h"

namespace wira::test {
namespace {

using namespace std::chrono_literals;

const std::string ZA_DUZY = R"j({"blad": "plik jest za duży (ponad 256 MB)"})j";

std::string przyklad(const std::string& nazwa) {
  return przeczytaj(std::filesystem::path(WIRA_SOURCE_DIR) / "examples" / nazwa);
}

// A connected socket to the program, or -1 when connect fails (errno tells why).
int polacz(unsigned short port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_port = htons(port);
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres) != 0) {
    const int blad = errno;
    close(s);
    errno = blad;
    return -1;
  }
  return s;
}

// Waits up to `ile` for the server; false once it has sent something or
// closed (which `wynik` then holds).
bool cisza(int s, std::chrono::milliseconds ile, OdpowiedzSurowa& wynik) {
  pollfd p{s, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(std::max<long long>(ile.count(), 0))) <= 0) return true;
  char bufor[65536];
  const ssize_t n = recv(s, bufor, sizeof bufor, 0);
  if (n <= 0)
    wynik.zamknieta = true;
  else
    wynik.bajty.append(bufor, static_cast<std::size_t>(n));
  return false;
}

struct WysylkaPowolna {
  OdpowiedzSurowa odpowiedz;
  std::chrono::steady_clock::duration czas{};  // from connecting until the server closed (or the limit)
};

// A client on a slow network: `od_razu` at once, then `powoli` in pieces of
// `kawalek` bytes, `przerwa` apart, then the reply until the server closes or
// `limit` (from the start) passes. Sending stops once the server answers or closes.
WysylkaPowolna wyslij_powoli(unsigned short port, std::string_view od_razu, std::string_view powoli,
                             std::size_t kawalek, std::chrono::milliseconds przerwa,
                             std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  WysylkaPowolna w;
  const int s = polacz(port);
  if (s < 0) return w;
  bool slucha = send(s, od_razu.data(), od_razu.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(od_razu.size());
  for (std::size_t wyslane = 0; slucha && wyslane < powoli.size();) {
    slucha = cisza(s, przerwa, w.odpowiedz);
    const std::size_t ile = std::min(kawalek, powoli.size() - wyslane);
    const ssize_t n = slucha ? send(s, powoli.data() + wyslane, ile, MSG_NOSIGNAL) : 0;
    slucha = n > 0;
    wyslane += slucha ? static_cast<std::size_t>(n) : 0;
  }
  for (auto koniec = start + limit; !w.odpowiedz.zamknieta && std::chrono::steady_clock::now() < koniec;)
    cisza(s, std::chrono::duration_cast<std::chrono::milliseconds>(koniec - std::chrono::steady_clock::now()),
          w.odpowiedz);
  w.czas = std::chrono::steady_clock::now() - start;
  close(s);
  return w;
}

// Connections that send half a request and then wait, as a stuck client does.
class PolowyKlienci {
 public:
  ~PolowyKlienci() {
    for (int s : gniazda_) close(s);
  }
  void otworz(unsigned short port, int ile) {
    for (int i = 0; i < ile; ++i) {
      const int s = polacz(port);
      ASSERT_GE(s, 0) << "connect " << i << ": " << std::strerror(errno);
      const std::string pol = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pol: ";
      ASSERT_EQ(send(s, pol.data(), pol.size(), MSG_NOSIGNAL), static_cast<ssize_t>(pol.size()));
      gniazda_.push_back(s);
    }
  }
  // How many of the connections the server has closed (end of stream or reset).
  int zamkniete() const {
    int ile = 0;
    for (int s : gniazda_) {
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) continue;
      char bajt;
      if (recv(s, &bajt, 1, MSG_DONTWAIT) <= 0) ++ile;
    }
    return ile;
  }
  void zamknij_wszystkie() {
    for (int s : gniazda_) close(s);
    gniazda_.clear();
  }

 private:
  std::vector<int> gniazda_;
};

int status_pingu(unsigned short port) {
  return rozbierz(wyslij(port, zadanie_get("/api/ping"), 10s).bajty).value_or(OdpowiedzHttp{}).status;
}

nlohmann::ordered_json body_przykladu() {
  return {{"data_b64", base64(przyklad("przelewy-z-naglowkiem.csv"))}, {"filename", "przelewy.csv"}};
}

// UndefinedBehaviorSanitizer's vptr check probes memory through a pipe, so in
// a process out of descriptors it reports every first virtual call as invalid.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Z_UBSAN = true;
#elif defined(__has_feature)
constexpr bool Z_UBSAN = __has_feature(address_sanitizer);
#else
constexpr bool Z_UBSAN = false;
#endif

TEST(ShellDescriptors, OutOfDescriptorsConnectionsAreClosedWhileServingAndJobsGoOn) {
  if (Z_UBSAN) GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
  UstawieniaProgramu u;
  u.limit_deskryptorow = {{256, 256}};
  Program p(u);
  p.uruchom();
  const auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  KlientZadan klient(port);
  const std::string przed = klient.start(body_przykladu());

  // Far more than 256 / 4 at once, yet below the limit: all held, ping still answered.
  PolowyKlienci klienci;
  klienci.otworz(port, 150);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(p.proces().dziala());
  EXPECT_EQ(status_pingu(port), 200);

  // Beyond the limit: the connections the process has no descriptor for are closed at once.
  klienci.otworz(port, 200);
  int zamkniete = 0;
  for (auto koniec = std::chrono::steady_clock::now() + 10s;
       zamkniete == 0 && std::chrono::steady_clock::now() < koniec; std::this_thread::sleep_for(100ms))
    zamkniete = klienci.zamkniete();
  EXPECT_GT(zamkniete, 0);
  ASSERT_TRUE(p.proces().dziala());

  klienci.zamknij_wszystkie();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(status_pingu(port), 200);
  EXPECT_TRUE(klient.czekaj(przed).koncowy.starts_with(R"({"stan": "gotowe")"));
  EXPECT_TRUE(klient.czekaj(klient.start(body_przykladu())).koncowy.starts_with(R"({"stan": "gotowe")"));
}

TEST(ShellDescriptors, SoftDescriptorLimitIsRaisedToTheHardLimitAtStart) {
  UstawieniaProgramu u;
  u.limit_deskryptorow = {{64, 512}};
  Program p(u);
  p.uruchom();
  ASSERT_NE(p.czekaj_na_start(), 0);
  const std::string limity = przeczytaj("/proc/" + std::to_string(p.proces().pid()) + "/limits");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(limity, m, std::regex(R"(Max open files\s+(\d+)\s+(\d+))"))) << limity;
  EXPECT_EQ(m[1], "512");
  EXPECT_EQ(m[2], "512");
}

TEST(ShellCloseOnExec, ABrowserThatOutlivesTheProgramDoesNotKeepThePort) {
  UstawieniaProgramu u;
  u.przegladarka_zostaje = true;
  Program p(u);
  p.uruchom();
  const auto port = p.czekaj_na_start();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(czekaj_na_linie(p.plik_argumentow(), CZAS_STARTU));
  const auto pid = czekaj_na_linie(p.plik_pidu(), CZAS_STARTU);
  ASSERT_TRUE(pid);
  // The page's own requests are in flight when the user quits.
  EXPECT_EQ(status_pingu(port), 200);
  EXPECT_EQ(rozbierz(wyslij(port, zadanie_post("/api/quit", "")).bajty).value_or(OdpowiedzHttp{}).status,
            200);
  EXPECT_EQ(p.proces().czekaj(10s), 0);

  const pid_t przegladarka = std::stoi(*pid);
  EXPECT_EQ(kill(przegladarka, 0), 0) << "the fake browser should still be alive";
  const int s = polacz(port);
  const int blad = errno;
  if (s >= 0) close(s);
  EXPECT_LT(s, 0) << "the port still accepts connections after quit";
  EXPECT_EQ(blad, ECONNREFUSED);
  kill(przegladarka, SIGKILL);
}

class ShellBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    program_.uruchom();
    port_ = program_.czekaj_na_start();
    ASSERT_NE(port_, 0);
  }
  OdpowiedzHttp zapytaj(const std::string& zadanie, bool zamknij_zapis = false) {
    auto o = rozbierz(wyslij(port_, zadanie, 20s, zamknij_zapis).bajty);
    EXPECT_TRUE(o) << "no reply to: " << zadanie.substr(0, 200);
    return o.value_or(OdpowiedzHttp{});
  }

  Program program_{};
  unsigned short port_ = 0;
};

TEST_F(ShellBodies, ChunkedBodiesAreReadWhole) {
  struct Przypadek {
    std::string cialo;
    int status;
    std::string odpowiedz;
  };
  const Przypadek przypadki[] = {
      {"{", 400, R"({"blad": "nieprawidlowe zadanie"})"},
      {"{\"a\": [1, 2, 3]}", 404, R"({"blad": "nie znaleziono"})"},
      {"", 404, R"({"blad": "nie znaleziono"})"},
  };
  for (const auto& c : przypadki) {
    const auto o = zapytaj(zadanie_post_kawalkami("/nic", c.cialo, 3));
    EXPECT_EQ(o.status, c.status) << c.cialo;
    EXPECT_EQ(o.cialo, c.odpowiedz) << c.cialo;
  }
  // A whole file sent chunked reaches the job: its transfers are found.
  KlientZadan klient(port_);
  const auto o = zapytaj(zadanie_post_kawalkami("/api/verify", body_przykladu().dump(), 1000));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(o.cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) << o.cialo;
  const auto wynik = nlohmann::ordered_json::parse(klient.czekaj(m[1]).koncowy, nullptr, false);
  ASSERT_TRUE(wynik.is_object());
  EXPECT_EQ(wynik["stan"], "gotowe") << wynik.dump();
  EXPECT_EQ(wynik["wynik"]["meta"]["liczba"], 8);
}

TEST_F(ShellBodies, BodiesAboveTheLimitGet413BeforeTheyAreRead) {
  const std::string limit = std::to_string(MAX_CIALO_ZAPYTANIA);
  const std::string ponad = std::to_string(MAX_CIALO_ZAPYTANIA + 1);
  // No body follows the header: the reply comes without waiting for it.
  for (const std::string& zadanie : {
           "POST /api/verify HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + ponad + "\r\n\r\n",
           std::string("POST /nic HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n{\"data_b64\": \""),
           // A chunk announced larger than the limit is refused at its size line.
           std::string("POST /api/verify HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"data_b64\": "
                       "\"AA\r\n10000001\r\n"),
       }) {
    const auto o = zapytaj(zadanie);
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 413 Payload Too Large") << zadanie;
    EXPECT_EQ(o.naglowek("Content-Type"), "application/json; charset=utf-8") << zadanie;
    EXPECT_EQ(o.cialo, ZA_DUZY) << zadanie;
  }
  // Exactly the limit is let in: the server waits for the body, then the client gives up.
  const auto surowa =
      wyslij(port_, "POST /nic HTTP/1.1\r\nContent-Length: " + limit + "\r\n\r\n{}", 20s, true);
  EXPECT_TRUE(surowa.zamknieta);
  EXPECT_EQ(surowa.bajty, "");
}

// A body has the read limit for each read, not for all of it together: an
// upload over a slow network may take longer than the limit as long as it keeps
// coming; one that stops gets 408. Slow by nature (over a minute each).
constexpr std::chrono::seconds LIMIT{shell::LIMIT_ODCZYTU_S};
const std::string PRZERWANE =
    R"({"blad": "wysyłanie przerwane: przez 60 s nie nadeszła dalsza część danych"})";

class ShellSlowBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    UstawieniaProgramu u;
    u.bledy_do_pliku = true;
    program_ = std::make_unique<Program>(u);
    program_->uruchom();
    port_ = program_->czekaj_na_start();
    ASSERT_NE(port_, 0);
  }
  std::string bledy() const { return przeczytaj(program_->plik_bledow()); }
  std::filesystem::path katalog_dni() const {
    return program_->localappdata() / "WIRA_Kontrolka" / "plik_plaski";
  }

  std::unique_ptr<Program> program_;
  unsigned short port_ = 0;
  KatalogTymczasowy pliki_;
};

std::string naglowek_post(const std::string& cel, std::size_t dlugosc) {
  return "POST " + cel + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(dlugosc) +
         "\r\n\r\n";
}

// `cialo` in about 70 pieces a second apart: longer than the limit in all,
// never near it between two pieces.
WysylkaPowolna wyslij_przez_ponad_limit(unsigned short port, const std::string& cel,
                                        const std::string& cialo) {
  const std::size_t kawalek = cialo.size() / (LIMIT.count() + 10) + 1;
  return wyslij_powoli(port, naglowek_post(cel, cialo.size()), cialo, kawalek, 1s, 4 * LIMIT);
}

TEST_F(ShellSlowBodies, ABodyThatKeepsComingForLongerThanTheReadLimitIsReadWhole) {
  OpisDniaTestowego dzien;
  dzien.pary = {{"5250001121", "38101010100000001234567890", false}};
  const std::string sha512 = zapisz_dzien_json(dzien, pliki_.sciezka() / "20261221.json");
  const std::string plik_dnia = przeczytaj(pliki_.sciezka() / "20261221.json");
  WysylkaPowolna import, weryfikacja;
  std::thread t1([&] {
    import = wyslij_przez_ponad_limit(port_, "/api/plik-plaski/import?plik=20261221.json", plik_dnia);
  });
  std::thread t2(
      [&] { weryfikacja = wyslij_przez_ponad_limit(port_, "/api/verify", body_przykladu().dump()); });
  t1.join();
  t2.join();

  // Each reply is a job, whose result shows that the whole body came.
  KlientZadan klient(port_);
  const auto wynik_zadania = [&](const WysylkaPowolna& w) {
    EXPECT_GT(w.czas, LIMIT) << "the upload did not outlast the limit, so it shows nothing";
    const auto o = rozbierz(w.odpowiedz.bajty).value_or(OdpowiedzHttp{});
    std::smatch m;
    if (!std::regex_match(o.cialo, m, std::regex(R"re(\{"job_id": "([0-9a-f]{12})"\})re"))) {
      ADD_FAILURE() << "no job started: " << w.odpowiedz.bajty;
      return nlohmann::ordered_json();
    }
    return nlohmann::ordered_json::parse(klient.czekaj(m[1]).koncowy, nullptr, false);
  };
  const auto z_importu = wynik_zadania(import);
  EXPECT_EQ(z_importu.value("stan", ""), "gotowe") << z_importu.dump();
  EXPECT_EQ(z_importu["wynik"].value("data", ""), "2026-12-21") << z_importu.dump();
  EXPECT_EQ(z_importu["wynik"].value("sha512", ""), sha512) << z_importu.dump();
  const auto z_weryfikacji = wynik_zadania(weryfikacja);
  EXPECT_EQ(z_weryfikacji.value("stan", ""), "gotowe") << z_weryfikacji.dump();
  EXPECT_EQ(z_weryfikacji["wynik"]["meta"].value("liczba", 0), 8) << z_weryfikacji.dump();
  EXPECT_EQ(bledy(), "");
}

TEST_F(ShellSlowBodies, ABodyThatStopsGets408WithItsReasonAndALineOnStderr) {
  struct Przypadek {
    std::string opis;
    std::string zadanie;
  };
  const Przypadek przypadki[] = {
      {"flat-file upload",
       naglowek_post("/api/plik-plaski/import?plik=20261221.json", 100000) + std::string(5000, ' ')},
      {"JSON body", naglowek_post("/api/verify", 1000) + "{\"data_b64\": \""},
      {"chunked JSON body", "POST /api/verify HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100\r\n{\"data"},
  };
  std::vector<OdpowiedzSurowa> odpowiedzi(std::size(przypadki));
  std::vector<std::chrono::steady_clock::duration> czasy(std::size(przypadki));
  std::vector<std::thread> watki;
  for (std::size_t i = 0; i < std::size(przypadki); ++i)
    watki.emplace_back([&, i] {
      const auto start = std::chrono::steady_clock::now();
      odpowiedzi[i] = wyslij(port_, przypadki[i].zadanie, 3 * LIMIT);
      czasy[i] = std::chrono::steady_clock::now() - start;
    });
  for (auto& w : watki) w.join();

  for (std::size_t i = 0; i < std::size(przypadki); ++i) {
    const auto& opis = przypadki[i].opis;
    const auto o = rozbierz(odpowiedzi[i].bajty).value_or(OdpowiedzHttp{});
    EXPECT_EQ(o.linia_statusu, "HTTP/1.0 408 Request Timeout") << opis << ": " << odpowiedzi[i].bajty;
    EXPECT_EQ(o.naglowek("Content-Type"), "application/json; charset=utf-8") << opis;
    EXPECT_EQ(o.cialo, PRZERWANE) << opis;
    EXPECT_TRUE(odpowiedzi[i].zamknieta) << opis;
    EXPECT_GE(czasy[i], LIMIT - 1s) << opis;
    EXPECT_LE(czasy[i], 2 * LIMIT) << opis;
  }
  const auto linie_bledow = linie(bledy());
  ASSERT_EQ(linie_bledow.size(), std::size(przypadki)) << bledy();
  EXPECT_EQ(std::count_if(linie_bledow.begin(), linie_bledow.end(),
                          [](const std::string& l) {
                            return l.starts_with(
                                "WIRA Kontrolka: przerwany odbior zadania: POST /api/plik-plaski/import");
                          }),
            1)
      << bledy();
  for (const auto& l : linie_bledow)
    EXPECT_THAT(l, testing::HasSubstr(": przez 60 s nie nadeszly dalsze dane (odebrano ")) << bledy();
  // The part of the upload that came is not left behind.
  std::size_t w_katalogu = 0;
  for ([[maybe_unused]] const auto& w : std::filesystem::directory_iterator(katalog_dni())) ++w_katalogu;
  EXPECT_EQ(w_katalogu, 0u);
}

// The request line and headers keep one limit for all of them: a client that
// sends them a byte at a time never gets its request in.
TEST_F(ShellSlowBodies, HeadersSentAByteAtATimeAreCutAtTheReadLimit) {
  const std::string naglowek =
      "GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Powoli: " + std::string(100, 'a');
  const auto w = wyslij_powoli(port_, "", naglowek, 1, 1s, 3 * LIMIT);
  EXPECT_TRUE(w.odpowiedz.zamknieta);
  EXPECT_EQ(w.odpowiedz.bajty, "");
  EXPECT_GE(w.czas, LIMIT - 1s);
  EXPECT_LE(w.czas, LIMIT + 20s);
  EXPECT_EQ(bledy(), "");
}

}  // namespace
}  // namespace wira::test

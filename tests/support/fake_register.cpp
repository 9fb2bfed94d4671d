// The fake register: an accept thread on 127.0.0.1 and one thread per connection
// that does the TLS handshake, reads one request with Beast and writes the
// scripted reply as raw bytes, so that a reply can stop or break off mid-body.
#include "support/fake_register.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "support/certyfikaty.h"

namespace wira::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

OdpowiedzRejestru OdpowiedzRejestru::json(std::string body, int status) {
  OdpowiedzRejestru o;
  o.status = status;
  o.body = std::move(body);
  return o;
}

OdpowiedzRejestru OdpowiedzRejestru::przekierowanie(int status, std::string location) {
  OdpowiedzRejestru o;
  o.status = status;
  o.content_type = "text/html";
  o.naglowki.emplace_back("Location", std::move(location));
  return o;
}

std::optional<std::string> ZapytanieRejestru::naglowek(const std::string& nazwa) const {
  for (const auto& [n, w] : naglowki)
    if (strcasecmp(n.c_str(), nazwa.c_str()) == 0) return w;
  return std::nullopt;
}

std::vector<std::string> ZapytanieRejestru::konta_wyszukiwania() const {
  const std::string SZUKAJ = "/api/search/bank-accounts/";
  if (sciezka.rfind(SZUKAJ, 0) != 0) return {};
  const std::string konta = sciezka.substr(SZUKAJ.size());
  std::vector<std::string> wynik;
  for (std::size_t od = 0; od <= konta.size();) {
    const std::size_t przecinek = std::min(konta.find(',', od), konta.size());
    wynik.push_back(konta.substr(od, przecinek - od));
    od = przecinek + 1;
  }
  return wynik;
}

struct FalszywyRejestr::Stan {
  asio::io_context ioc;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor akceptor{ioc};
  std::uint16_t port = 0;

  mutable std::mutex mutex;
  std::condition_variable zmiana;
  bool koniec = false;
  std::deque<OdpowiedzRejestru> kolejka;
  std::function<OdpowiedzRejestru(const ZapytanieRejestru&)> obsluga;
  std::chrono::milliseconds przed_uzgadnianiem{0};
  std::vector<ZapytanieRejestru> zapytania;
  std::size_t polaczenia = 0;
  std::set<int> otwarte;  // descriptors of live connections, shut down on stop
  std::vector<std::thread> watki;
  std::thread akceptujacy;

  // Sleeps, but wakes at once when the server stops. False when stopped.
  bool czekaj(std::chrono::milliseconds czas) {
    std::unique_lock blokada(mutex);
    return !zmiana.wait_for(blokada, czas, [&] { return koniec; });
  }

  void akceptuj() {
    for (;;) {
      tcp::socket gniazdo(ioc);
      boost::system::error_code ec;
      akceptor.accept(gniazdo, ec);
      std::lock_guard blokada(mutex);
      if (koniec) return;
      if (ec) continue;
      ++polaczenia;
      otwarte.insert(gniazdo.native_handle());
      watki.emplace_back([this, g = std::move(gniazdo)]() mutable { obsluz(std::move(g)); });
    }
  }

  // Records the request (its index goes to `numer`) and picks its reply.
  OdpowiedzRejestru wybierz(const ZapytanieRejestru& z, std::size_t& numer) {
    std::function<OdpowiedzRejestru(const ZapytanieRejestru&)> f;
    {
      std::lock_guard blokada(mutex);
      numer = zapytania.size();
      zapytania.push_back(z);
      if (!kolejka.empty()) {
        OdpowiedzRejestru o = std::move(kolejka.front());
        kolejka.pop_front();
        return o;
      }
      f = obsluga;
    }
    if (f) return f(z);
    return OdpowiedzRejestru::json("", 404);
  }

  static ZapytanieRejestru zapisz(const http::request<http::string_body>& req) {
    ZapytanieRejestru z;
    z.przybycie = std::chrono::steady_clock::now();
    z.metoda = std::string(req.method_string());
    z.cel = std::string(req.target());
    const auto pytajnik = z.cel.find('?');
    z.sciezka = z.cel.substr(0, pytajnik);
    if (pytajnik != std::string::npos) z.query = z.cel.substr(pytajnik + 1);
    z.wersja = "HTTP/" + std::to_string(req.version() / 10) + "." + std::to_string(req.version() % 10);
    for (const auto& pole : req)
      z.naglowki.emplace_back(std::string(pole.name_string()), std::string(pole.value()));
    return z;
  }

  static std::string naglowki_odpowiedzi(const OdpowiedzRejestru& o) {
    std::string s = "HTTP/1.1 " + std::to_string(o.status) + " ";
    s += std::string(http::obsolete_reason(static_cast<http::status>(o.status)));
    s += "\r\nContent-Type: " + o.content_type + "\r\n";
    if (!o.bez_dlugosci)
      s += "Content-Length: " + std::to_string(o.deklarowana_dlugosc.value_or(o.body.size())) + "\r\n";
    for (const auto& [n, w] : o.naglowki) s += n + ": " + w + "\r\n";
    return s + "Connection: close\r\n\r\n";
  }

  void obsluz(tcp::socket gniazdo) {
    const int fd = gniazdo.native_handle();
    rozmow(gniazdo);
    std::lock_guard blokada(mutex);
    otwarte.erase(fd);
    boost::system::error_code ec;
    gniazdo.close(ec);
  }

  void rozmow(tcp::socket& gniazdo) {
    std::chrono::milliseconds wstrzymanie;
    {
      std::lock_guard blokada(mutex);
      wstrzymanie = przed_uzgadnianiem;
    }
    if (wstrzymanie.count() > 0 && !czekaj(wstrzymanie)) return;
    asio::ssl::stream<tcp::socket&> tls_strumien(gniazdo, tls);
    boost::system::error_code ec;
    tls_strumien.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;
    boost::beast::flat_buffer bufor;
    http::request<http::string_body> req;
    http::read(tls_strumien, bufor, req, ec);
    if (ec) return;
    std::size_t numer = 0;
    const OdpowiedzRejestru o = wybierz(zapisz(req), numer);
    odpowiedz(tls_strumien, gniazdo, o);
    std::lock_guard blokada(mutex);
    zapytania[numer].odeslanie = std::chrono::steady_clock::now();
  }

  void odpowiedz(asio::ssl::stream<tcp::socket&>& tls_strumien, tcp::socket& gniazdo,
                 const OdpowiedzRejestru& o) {
    boost::system::error_code ec;
    if (o.opoznienie.count() > 0 && !czekaj(o.opoznienie)) return;
    asio::write(tls_strumien, asio::buffer(naglowki_odpowiedzi(o)), ec);
    if (ec) return;
    const std::size_t przerwa = std::min(o.przerwa_po_bajtach.value_or(o.body.size()), o.body.size());
    asio::write(tls_strumien, asio::buffer(o.body.data(), przerwa), ec);
    if (ec) return;
    if (o.przerwa_po_bajtach) {
      if (o.zerwij) {  // closed without TLS close_notify: the body stays short
        if (o.resetuj) gniazdo.set_option(asio::socket_base::linger(true, 0), ec);
        return;
      }
      if (!czekaj(o.przestoj)) return;
      asio::write(tls_strumien, asio::buffer(o.body.data() + przerwa, o.body.size() - przerwa), ec);
      if (ec) return;
    }
    SSL_shutdown(tls_strumien.native_handle());  // send close_notify, don't wait for the peer's
    gniazdo.shutdown(tcp::socket::shutdown_both, ec);
  }
};

FalszywyRejestr::FalszywyRejestr(CertyfikatSerwera certyfikat) : stan_(std::make_unique<Stan>()) {
  const ZestawCertyfikatow& z =
      certyfikat == CertyfikatSerwera::zaufany ? certyfikaty_zaufane() : certyfikaty_nieznanego_ca();
  stan_->tls.use_certificate_chain(asio::buffer(z.cert_pem));
  stan_->tls.use_private_key(asio::buffer(z.klucz_pem), asio::ssl::context::pem);
  const tcp::endpoint punkt(asio::ip::make_address_v4("127.0.0.1"), 0);
  stan_->akceptor.open(punkt.protocol());
  stan_->akceptor.bind(punkt);
  stan_->akceptor.listen();
  stan_->port = stan_->akceptor.local_endpoint().port();
  stan_->akceptujacy = std::thread([s = stan_.get()] { s->akceptuj(); });
}

FalszywyRejestr::~FalszywyRejestr() {
  {
    std::lock_guard blokada(stan_->mutex);
    stan_->koniec = true;
    for (int fd : stan_->otwarte) ::shutdown(fd, SHUT_RDWR);
  }
  stan_->zmiana.notify_all();
  // Wake the blocking accept with one last connection.
  boost::system::error_code ec;
  tcp::socket budzik(stan_->ioc);
  budzik.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), stan_->port), ec);
  stan_->akceptujacy.join();
  std::vector<std::thread> watki;
  {
    std::lock_guard blokada(stan_->mutex);
    watki.swap(stan_->watki);
  }
  for (auto& w : watki) w.join();
}

std::uint16_t FalszywyRejestr::port() const { return stan_->port; }
std::string FalszywyRejestr::adres() const { return "https://127.0.0.1:" + std::to_string(stan_->port); }
std::string FalszywyRejestr::api_url() const { return adres() + "/api"; }

void FalszywyRejestr::dodaj(OdpowiedzRejestru odpowiedz) {
  std::lock_guard blokada(stan_->mutex);
  stan_->kolejka.push_back(std::move(odpowiedz));
}

void FalszywyRejestr::domyslnie(std::function<OdpowiedzRejestru(const ZapytanieRejestru&)> obsluga) {
  std::lock_guard blokada(stan_->mutex);
  stan_->obsluga = std::move(obsluga);
}

void FalszywyRejestr::wstrzymaj_uzgadnianie(std::chrono::milliseconds czas) {
  std::lock_guard blokada(stan_->mutex);
  stan_->przed_uzgadnianiem = czas;
}

std::vector<ZapytanieRejestru> FalszywyRejestr::zapytania() const {
  std::lock_guard blokada(stan_->mutex);
  return stan_->zapytania;
}

std::size_t FalszywyRejestr::liczba_zapytan() const {
  std::lock_guard blokada(stan_->mutex);
  return stan_->zapytania.size();
}

std::size_t FalszywyRejestr::liczba_polaczen() const {
  std::lock_guard blokada(stan_->mutex);
  return stan_->polaczenia;
}

const std::string& FalszywyRejestr::plik_ca() { return certyfikaty_zaufane().plik_ca; }

namespace {

using json = nlohmann::json;
using Zegar = std::chrono::steady_clock;

const std::string SZUKAJ = "/api/search/bank-accounts/", SPRAWDZ = "/api/check/nip/";
const std::string LIMIT_WL_191 =
    R"({"code": "WL-191", "message": "Limit żądań dla tego adresu IP został na dziś wyczerpany."})";

std::vector<std::string> podziel(const std::string& tekst, char znak) {
  std::vector<std::string> czesci;
  std::size_t poczatek = 0;
  for (std::size_t i; (i = tekst.find(znak, poczatek)) != std::string::npos; poczatek = i + 1)
    czesci.push_back(tekst.substr(poczatek, i - poczatek));
  czesci.push_back(tekst.substr(poczatek));
  return czesci;
}

}  // namespace

void WykazTestowy::podmioty(const std::string& konto, json lista) {
  std::lock_guard b(m_);
  podmioty_[konto] = std::move(lista);
}

void WykazTestowy::kazde_konto_ma_firme() {
  std::lock_guard b(m_);
  kazde_konto_ma_firme_ = true;
}

void WykazTestowy::przypisz(const std::string& nip, const std::string& konto) {
  std::lock_guard b(m_);
  przypisane_.insert({nip, konto});
}

void WykazTestowy::przypisz_wszystkie() {
  std::lock_guard b(m_);
  przypisz_wszystkie_ = true;
}

void WykazTestowy::awaria_sprawdzenia(const std::string& nip, OdpowiedzRejestru o) {
  std::lock_guard b(m_);
  awarie_[nip] = std::move(o);
}

void WykazTestowy::limit_wyszukiwan_po(int n) {
  std::lock_guard b(m_);
  limit_wyszukiwan_ = n;
  wyszukiwania_ = 0;
}

void WykazTestowy::limit_sprawdzen_po(int n) {
  std::lock_guard b(m_);
  limit_sprawdzen_ = n;
  sprawdzenia_ = 0;
}

void WykazTestowy::zwloka_wyszukiwania(std::chrono::milliseconds z) {
  std::lock_guard b(m_);
  zwloka_wyszukiwania_ = z;
}

void WykazTestowy::zwloka(std::chrono::milliseconds z) {
  std::lock_guard b(m_);
  zwloka_ = z;
}

void WykazTestowy::podlacz(FalszywyRejestr& r) {
  r.domyslnie([this](const ZapytanieRejestru& z) { return odpowiedz(z); });
}

std::vector<Zegar::time_point> WykazTestowy::czasy(const std::string& poczatek_sciezki) const {
  std::lock_guard b(m_);
  std::vector<Zegar::time_point> w;
  for (const auto& [sciezka, czas] : przybycia_)
    if (sciezka.rfind(poczatek_sciezki, 0) == 0) w.push_back(czas);
  return w;
}

OdpowiedzRejestru WykazTestowy::odpowiedz(const ZapytanieRejestru& z) {
  std::lock_guard b(m_);
  przybycia_.emplace_back(z.sciezka, Zegar::now());
  OdpowiedzRejestru o = OdpowiedzRejestru::json(R"({"code": "WL-404", "message": "nieznana sciezka"})", 404);
  if (z.sciezka.rfind(SZUKAJ, 0) == 0) {
    o = wyszukanie(z.konta_wyszukiwania());
  } else if (z.sciezka.rfind(SPRAWDZ, 0) == 0) {
    const auto czesci = podziel(z.sciezka.substr(SPRAWDZ.size()), '/');  // nip, "bank-account", nrb
    if (czesci.size() == 3 && czesci[1] == "bank-account") o = sprawdzenie(czesci[0], czesci[2]);
  }
  o.opoznienie = std::max(o.opoznienie, zwloka_);
  return o;
}

OdpowiedzRejestru WykazTestowy::wyszukanie(const std::vector<std::string>& konta) {
  if (++wyszukiwania_ > limit_wyszukiwan_) {
    OdpowiedzRejestru o = OdpowiedzRejestru::json(LIMIT_WL_191, 429);
    o.opoznienie = std::chrono::milliseconds(300);
    return o;
  }
  json wpisy = json::array();
  for (const std::string& k : konta) {
    json podmioty = json::array();
    if (const auto it = podmioty_.find(k); it != podmioty_.end()) {
      podmioty = it->second;
    } else if (kazde_konto_ma_firme_) {
      podmioty.push_back({{"name", "FIRMA " + k}, {"nip", "1"}, {"statusVat", "Czynny"}});
    }
    wpisy.push_back({{"identifier", k}, {"subjects", podmioty}});
  }
  const json body = {{"result",
                      {{"entries", wpisy},
                       {"requestDateTime", "20-12-2026 10:15:42"},
                       {"requestId", "req-" + std::to_string(++numer_)}}}};
  OdpowiedzRejestru o = OdpowiedzRejestru::json(body.dump());
  o.opoznienie = zwloka_wyszukiwania_;
  return o;
}

OdpowiedzRejestru WykazTestowy::sprawdzenie(const std::string& nip, const std::string& nrb) {
  if (const auto it = awarie_.find(nip); it != awarie_.end()) return it->second;
  if (++sprawdzenia_ > limit_sprawdzen_) return OdpowiedzRejestru::json(LIMIT_WL_191, 429);
  const bool przypisane = przypisz_wszystkie_ || przypisane_.count({nip, nrb}) > 0;
  const json body = {{"result",
                      {{"accountAssigned", przypisane ? "TAK" : "NIE"},
                       {"requestDateTime", "20-12-2026 10:15:43"},
                       {"requestId", "chk-" + std::to_string(++numer_)}}}};
  return OdpowiedzRejestru::json(body.dump());
}

void oczekuj_odstepow(std::vector<ZapytanieRejestru> zapytania, double sekundy) {
  std::sort(zapytania.begin(), zapytania.end(),
            [](const ZapytanieRejestru& a, const ZapytanieRejestru& b) { return a.przybycie < b.przybycie; });
  for (std::size_t i = 1; i < zapytania.size(); ++i) {
    ASSERT_TRUE(zapytania[i - 1].odeslanie.has_value()) << "request " << i - 1 << " was never answered";
    const double przerwa =
        std::chrono::duration<double>(zapytania[i].przybycie - *zapytania[i - 1].odeslanie).count();
    EXPECT_GE(przerwa, sekundy) << "between request " << i - 1 << " (" << zapytania[i - 1].cel << ") and "
                                << i << " (" << zapytania[i].cel << ")";
  }
}

std::uint16_t zamkniety_port() {
  asio::io_context ioc;
  tcp::acceptor a(ioc, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  return a.local_endpoint().port();
}

}  // namespace wira::test

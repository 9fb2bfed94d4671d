// Accepting connections and the per-connection session: read the request,
// let Handler answer it, write the reply, close.
#include "shell/serwer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "limity.h"
#include "shell/gniazdo_z_terminem.h"
#include "shell/handler.h"
#include "shell/platforma.h"
#include "shell/watek.h"

namespace wira::shell {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr const char* NAZWA_SERWERA = "WIRA-Kontrolka/1.0";

// One accepted connection and the context its requests are answered in.
// No io_context of its own: one costs three descriptors more than the socket
// (epoll, eventfd, timerfd), and under a low descriptor limit its failure ended
// the process; so the socket belongs to the server's io_context, which it keeps
// alive, and is read and written synchronously with a deadline per operation.
// It does no asynchronous work there: the accepting loop never runs any of it.
struct Polaczenie {
  Polaczenie(std::shared_ptr<asio::io_context> i, const Kontekst& k) : ioc(std::move(i)), kontekst(k) {}
  std::shared_ptr<asio::io_context> ioc;
  const Kontekst& kontekst;
  tcp::socket gniazdo{*ioc};  // declared after ioc, so destroyed before it
};

// The one place that writes a connection's failures, a line on stderr each,
// as Beast's examples do in fail().
void zglos(const char* co, const std::string& powod) {
  std::fprintf(stderr, "WIRA Kontrolka: %s: %s\n", co, powod.c_str());
}

// A client that went away, or stayed silent past the deadline: the end of the
// connection, not a failure.
bool koniec_polaczenia(const beast::error_code& ec) {
  return ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
         ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
         ec == http::error::partial_message || ec == asio::error::broken_pipe ||
         ec == asio::error::connection_aborted || ec == asio::error::not_connected;
}

// Logs `ec` when it is a failure and not the client's doing: the end of the
// connection, or a request the HTTP layer refuses (answered with its 400 or 413).
void zglos_blad(const char* co, const beast::error_code& ec) {
  if (!ec || koniec_polaczenia(ec) ||
      ec.category() == http::make_error_code(http::error::bad_target).category())
    return;
  zglos(co, ec.message());
}

// IMF-fixdate, as HTTP wants in Date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string data_http() {
  using namespace std::chrono;
  static constexpr const char* DNI[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* MIESIACE[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto chwila = floor<seconds>(system_clock::now());
  auto dzien = floor<days>(chwila);
  year_month_day ymd{dzien};
  hh_mm_ss czas{chwila - dzien};
  char bufor[40];
  std::snprintf(bufor, sizeof bufor, "%s, %02u %s %04d %02d:%02d:%02d GMT", DNI[weekday{dzien}.c_encoding()],
                static_cast<unsigned>(ymd.day()), MIESIACE[static_cast<unsigned>(ymd.month()) - 1],
                static_cast<int>(ymd.year()), static_cast<int>(czas.hours().count()),
                static_cast<int>(czas.minutes().count()), static_cast<int>(czas.seconds().count()));
  return bufor;
}

// The body is not copied: the span points into `o`, which outlives the write.
http::response<http::span_body<const char>> odpowiedz_http(const Odpowiedz& o) {
  const std::string_view tresc = o.tresc();
  http::response<http::span_body<const char>> res;
  res.version(10);
  res.result(static_cast<unsigned>(o.status));
  res.set(http::field::server, NAZWA_SERWERA);
  res.set(http::field::date, data_http());
  res.set(http::field::content_type, o.typ);
  // A 304 names no length: one would have to be the length of the whole asset.
  if (o.status != 304) res.set(http::field::content_length, std::to_string(tresc.size()));
  for (const auto& [nazwa, wartosc] : o.dodatkowe_naglowki) res.insert(nazwa, wartosc);
  // The browser takes every reply as its Content-Type says and never guesses
  // (an asset served as application/octet-stream, a JSON error opened as a page).
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = {tresc.data(), tresc.size()};
  return res;
}

// The HTTP layer's own error reply (501, or 400 for a malformed request).
Odpowiedz blad_warstwy(http::status status) {
  Odpowiedz o;
  o.status = static_cast<int>(status);
  o.typ = "text/plain; charset=utf-8";
  o.cialo = std::to_string(o.status) + " " + std::string(http::obsolete_reason(status));
  return o;
}

class Sesja {
 public:
  Sesja(Polaczenie& p, const Kontekst& k) : gniazdo_(p.gniazdo), strumien_(p.gniazdo), handler_(k) {
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());  // limited once the request is let in
  }

  void prowadz() {
    beast::error_code ec = czytaj_naglowek();
    if (ec) {
      po_bledzie_odczytu(ec, MAX_CIALO_ZAPYTANIA);
      return;
    }
    const auto& req = parser_.get();
    if (req.method() != http::verb::get && req.method() != http::verb::post) {
      wyslij(blad_warstwy(http::status::not_implemented));
      return;
    }
    ZapytanieHttp z = zapytanie(req);
    if (auto odmowa = handler_.przyjmij(z)) {
      wyslij(*odmowa);  // before any body is read
      return;
    }
    // A body announced by Content-Length or sent chunked; none without either.
    // A route may plan to stream it to a file under its own limit; the rest goes to memory.
    if (req.method() == http::verb::post && !parser_.is_done()) {
      auto plan = handler_.plan_ciala(z);
      const std::size_t limit = plan ? plan->limit : MAX_CIALO_ZAPYTANIA;
      if (parser_.content_length().value_or(0) > limit) {
        wyslij(za_duze_cialo(limit));  // before any of the body
        return;
      }
      if (plan) {
        if (!czytaj_cialo_do_pliku(*plan, z.cel)) wyslij(plan->po_odczycie());
        return;
      }
      parser_.body_limit(MAX_CIALO_ZAPYTANIA);  // what a chunked body may reach
      if (czytaj_cialo(z.cel)) return;
      z.cialo = std::move(parser_.get().body());
    }
    wyslij(handler_.skieruj(z));
  }

 private:
  // After a failed read: nothing for a client that went away or stayed
  // silent, 413 for a body above `limit`, else the layer's 400.
  void po_bledzie_odczytu(const beast::error_code& ec, std::size_t limit) {
    zglos_blad("blad odczytu zadania", ec);
    if (ec == http::error::body_limit)
      wyslij(za_duze_cialo(limit));
    else if (!koniec_polaczenia(ec))
      wyslij(blad_warstwy(http::status::bad_request));
  }

  // After a failed read of the body: a client that stopped sending gets 408
  // and a line on stderr (the upload of a slow network may end so), the rest
  // as po_bledzie_odczytu.
  void po_bledzie_ciala(const beast::error_code& ec, std::size_t limit, const std::string& cel) {
    if (ec != beast::error::timeout) {
      po_bledzie_odczytu(ec, limit);
      return;
    }
    zglos("przerwany odbior zadania", "POST " + cel + ": przez " + std::to_string(LIMIT_ODCZYTU_S) +
                                          " s nie nadeszly dalsze dane (odebrano " +
                                          std::to_string(strumien_.przeczytane()) + " bajtow)");
    wyslij(cialo_przerwane(LIMIT_ODCZYTU_S));
  }

  // The request line and headers have LIMIT_ODCZYTU_S in all, so that a client
  // sending them a byte at a time (slowloris) cannot hold the thread.
  beast::error_code czytaj_naglowek() {
    beast::error_code ec;
    strumien_.termin_za(std::chrono::seconds(LIMIT_ODCZYTU_S));
    http::read_header(strumien_, bufor_, parser_, ec);
    return ec;
  }

  // A body, unlike the headers, may take as long as it needs while it keeps
  // coming: a large upload over a slow network is no attack, and its size is
  // limited already.
  void limit_ciala() { strumien_.limit_bez_postepu(std::chrono::seconds(LIMIT_ODCZYTU_S)); }

  // true when the connection is done with (closed, or answered with 400, 408 or 413).
  bool czytaj_cialo(const std::string& cel) {
    beast::error_code ec;
    limit_ciala();
    http::read(strumien_, bufor_, parser_, ec);
    if (!ec) return false;
    po_bledzie_ciala(ec, MAX_CIALO_ZAPYTANIA, cel);
    return true;
  }

  // The body streamed to the plan's file (chunked or not, up to its limit);
  // true as czytaj_cialo. On any failure the file is removed. A file that
  // cannot be made or written (a full disk) gets the plan's reply, not a 400
  // that would blame the request.
  bool czytaj_cialo_do_pliku(const PlanCiala& plan, const std::string& cel) {
    http::request_parser<http::file_body> p{std::move(parser_)};
    p.body_limit(plan.limit);
    beast::error_code ec;
    p.get().body().open(plan.plik.string().c_str(), beast::file_mode::write, ec);
    const bool otwarty = !ec;
    if (otwarty) {
      limit_ciala();
      http::read(strumien_, bufor_, p, ec);
    }
    p.get().body().close();
    if (!ec) return false;
    std::error_code pomijany;
    std::filesystem::remove(plan.plik, pomijany);
    if (!otwarty || blad_zapisu_pliku(ec)) {
      zglos("blad zapisu wysylanego pliku", ec.message());
      wyslij(plan.bez_zapisu);
    } else {
      po_bledzie_ciala(ec, plan.limit, cel);
    }
    return true;
  }

  // While a body goes to a file, the file's own failures come from the
  // system, and those of the connection are its end or the HTTP layer's.
  static bool blad_zapisu_pliku(const beast::error_code& ec) {
    return ec.category() == beast::system_category() && !koniec_polaczenia(ec);
  }

  static ZapytanieHttp zapytanie(const http::request<http::string_body>& req) {
    ZapytanieHttp z;
    z.metoda = std::string(req.method_string());
    z.cel = std::string(req.target());
    for (const auto& pole : req)
      z.naglowki.emplace_back(std::string(pole.name_string()), std::string(pole.value()));
    return z;
  }

  void wyslij(const Odpowiedz& o) {
    auto res = odpowiedz_http(o);
    beast::error_code ec;
    strumien_.termin_za(std::chrono::seconds(LIMIT_ODCZYTU_S));
    http::write(strumien_, res, ec);
    zglos_blad("blad zapisu odpowiedzi", ec);
    beast::error_code pomijany;
    gniazdo_.shutdown(tcp::socket::shutdown_send, pomijany);
    if (!ec && o.po_wyslaniu) o.po_wyslaniu();
  }

  tcp::socket& gniazdo_;
  GniazdoZTerminem strumien_;
  beast::flat_buffer bufor_;
  http::request_parser<http::string_body> parser_;
  Handler handler_;
};

void obsluz_polaczenie(const std::shared_ptr<Polaczenie>& p) {
  try {
    Sesja(*p, p->kontekst).prowadz();
  } catch (const std::exception& e) {
    zglos("blad polaczenia", e.what());
  }
}

// Every connection runs on a thread of its own, but a thread that has finished
// one waits a moment for the next instead of ending at once: each thread's end
// makes the C library give its stack back with madvise, a TLB shootdown on every
// core, and under many short connections that costs more than the requests.
class WatkiPolaczen {
 public:
  void przekaz(std::shared_ptr<Polaczenie> p) {
    {
      std::lock_guard blokada(w_->mutex);
      if (w_->kolejka.size() < w_->czekajace) {
        w_->kolejka.push_back(std::move(p));
        w_->sygnal.notify_one();
        return;
      }
    }
    // A connection thread too may end before a plain detach would run.
    uruchom_w_tle([w = w_, p = std::move(p)]() mutable { pracuj(*w, std::move(p)); });
  }

 private:
  static constexpr std::chrono::milliseconds CZAS_CZEKANIA{500};

  // Shared with the threads, so it outlives a server that is destroyed while they wait.
  struct Wspolne {
    std::mutex mutex;
    std::condition_variable sygnal;
    std::deque<std::shared_ptr<Polaczenie>> kolejka;
    std::size_t czekajace = 0;
  };

  static void pracuj(Wspolne& w, std::shared_ptr<Polaczenie> p) {
    for (;;) {
      obsluz_polaczenie(p);
      p.reset();  // closes the connection before waiting
      std::unique_lock blokada(w.mutex);
      ++w.czekajace;
      const bool jest = w.sygnal.wait_for(blokada, CZAS_CZEKANIA, [&w] { return !w.kolejka.empty(); });
      --w.czekajace;
      if (!jest) return;
      p = std::move(w.kolejka.front());
      w.kolejka.pop_front();
    }
  }

  std::shared_ptr<Wspolne> w_ = std::make_shared<Wspolne>();
};

}  // namespace

struct Serwer::Stan {
  WatkiPolaczen watki;
  std::shared_ptr<asio::io_context> ioc = std::make_shared<asio::io_context>();
  tcp::acceptor akceptor{*ioc};
  // A descriptor held in reserve: once the process has none left, it is given
  // up to accept the waiting connection and close it at once, so that the
  // client learns of it instead of waiting in the queue.
  tcp::socket zapas{*ioc};
  asio::signal_set sygnaly{*ioc, SIGINT};

  void otworz_zapas() {
    beast::error_code ec;
    zapas.open(tcp::v4(), ec);
    if (!ec) bez_dziedziczenia(static_cast<std::uintptr_t>(zapas.native_handle()));
  }

  void czekaj_na_polaczenie(const Kontekst& k) {
    auto p = std::make_shared<Polaczenie>(ioc, k);
    akceptor.async_accept(p->gniazdo, [this, &k, p](const beast::error_code& ec) mutable {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        przyjmij(std::move(p));
      } else if (ec == asio::error::no_descriptors) {
        // Expected under load: the reserve answers it, and the next accept retries.
        if (zapas.is_open())
          odrzuc_czekajace();
        else
          odczekaj();
      } else {
        zglos_blad("blad przyjecia polaczenia", ec);
        odczekaj();
      }
      czekaj_na_polaczenie(k);
    });
  }

  // After any other failure to accept, or with the reserve lost to another thread.
  void odczekaj() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!zapas.is_open()) otworz_zapas();
  }

  void przyjmij(std::shared_ptr<Polaczenie> p) {
    bez_dziedziczenia(static_cast<std::uintptr_t>(p->gniazdo.native_handle()));
    try {
      watki.przekaz(std::move(p));
    } catch (const std::system_error& e) {
      zglos("polaczenie zamkniete", e.what());  // no thread to spare
    }
  }

  void odrzuc_czekajace() {
    beast::error_code ec;
    zapas.close(ec);
    tcp::socket odrzucone(*ioc);
    akceptor.accept(odrzucone, ec);  // non-blocking: no wait when the client has gone
    if (!ec) zglos("polaczenie zamkniete", "brak wolnych deskryptorow");
    odrzucone.close(ec);
    otworz_zapas();
  }
};

Serwer::Serwer(std::unique_ptr<Stan> stan) : stan_(std::move(stan)) {}
Serwer::~Serwer() = default;

Wynik<std::unique_ptr<Serwer>> Serwer::utworz(unsigned short port) {
  auto stan = std::make_unique<Stan>();
  try {
    tcp::endpoint adres{asio::ip::address_v4::loopback(), port};
    stan->akceptor.open(adres.protocol());
    bez_dziedziczenia(static_cast<std::uintptr_t>(stan->akceptor.native_handle()));
    stan->akceptor.set_option(asio::socket_base::reuse_address(true));
    stan->akceptor.bind(adres);
    stan->akceptor.listen(asio::socket_base::max_listen_connections);
    stan->akceptor.non_blocking(true);
  } catch (const std::exception& e) {
    return blad(e.what());
  }
  stan->otworz_zapas();
  return std::unique_ptr<Serwer>(new Serwer(std::move(stan)));
}

unsigned short Serwer::port() const { return stan_->akceptor.local_endpoint().port(); }

void Serwer::petla(const Kontekst& k) {
  stan_->sygnaly.async_wait([this](const beast::error_code& ec, int) {
    if (!ec) stan_->ioc->stop();
  });
  stan_->czekaj_na_polaczenie(k);
  stan_->ioc->run();
}

}  // namespace wira::shell

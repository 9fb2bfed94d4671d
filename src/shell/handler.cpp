// Routing of GET and POST, the page, asset and ping replies, the POST body
// rules and the quit route.
#include "shell/handler.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "plik_plaski/sha512.h"
#include "register/operacje.h"
#include "shell/start.h"
#include "shell/trasy_historii.h"
#include "shell/trasy_pliku_plaskiego.h"
#include "shell/trasy_zadan.h"
#include "text/utf8.h"
#include "text/wielkosc_liter.h"

namespace wira::shell {
namespace {

// Answers the program's local HTTP interface. Handler::przyjmij decides whether a request may be
// served and notes the time of contact; Handler::skieruj does not repeat that check, so it has to
// come second. It hands POST to post and everything else to get, which compare the target with the
// known routes and build the reply here or pass the request on with the shared context `k_`.
// Static files are read from disk on each request, and their ETag is computed from the bytes just
// read.
constexpr double OPOZNIENIE_WYJSCIA_S = 0.3;
constexpr std::size_t DLUGOSC_ETAGU = 16;  // bytes of the asset's SHA-512 that name its version

// Folds only A-Z, so the result does not depend on the locale; bytes outside ASCII must be
// identical.
bool rowne_bez_wielkosci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The whole file, anew on every request; nullopt when it is not a regular
// file or cannot be opened or read.
std::optional<std::string> przeczytaj_plik(const std::filesystem::path& sciezka) {
  // With an error code, a missing or inaccessible path yields false instead of an exception.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(sciezka, ec)) return std::nullopt;
  std::ifstream plik(sciezka, std::ios::binary);
  if (!plik) return std::nullopt;
  std::string tresc{std::istreambuf_iterator<char>(plik), std::istreambuf_iterator<char>()};
  if (plik.bad()) return std::nullopt;
  return tresc;
}

// Path components without the empty one a trailing separator leaves.
std::vector<std::filesystem::path> skladniki(const std::filesystem::path& p) {
  std::vector<std::filesystem::path> wynik;
  for (const auto& s : p)
    if (!s.empty()) wynik.push_back(s);
  return wynik;
}

// The whole text must match, scheme and port included, so the origin "null" or another local port
// is not ours.
bool origin_programu(std::string_view origin, unsigned short port) {
  const std::string p = std::to_string(port);
  return origin == "http://127.0.0.1:" + p || origin == "http://localhost:" + p;
}

Odpowiedz strona(const std::filesystem::path& katalog) {
  auto tresc = przeczytaj_plik(katalog / "index.html");
  if (!tresc) return odpowiedz_blad(500, "Brak pliku index.html obok app");
  Odpowiedz o;
  o.typ = "text/html; charset=utf-8";
  o.cialo = std::move(*tresc);
  return o;
}

Odpowiedz ping(const Kontekst& k) {
  nlohmann::ordered_json obj;
  obj["ok"] = true;
  obj["demo"] = k.demo;
  obj["licznik"] = licznik_json(k.rejestr.licznik());
  return _json(obj);
}

Odpowiedz zakoncz() {
  nlohmann::ordered_json obj;
  obj["ok"] = true;
  Odpowiedz o = _json(obj);
  // The exit is started only once the reply has been sent. Waiting in a detached thread lets this
  // callback return at once and leaves the reply 0.3 s to reach the page before the process ends.
  o.po_wyslaniu = [] {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::duration<double>(OPOZNIENIE_WYJSCIA_S));
      natychmiastowe_wyjscie();
    }).detach();
  };
  return o;
}

}  // namespace

// The first matching header wins when a name is repeated. The view points into `z`, so it must not
// outlive the request.
std::optional<std::string_view> naglowek(const ZapytanieHttp& z, std::string_view nazwa) {
  for (const auto& [n, w] : z.naglowki)
    if (rowne_bez_wielkosci(n, nazwa)) return std::string_view(w);
  return std::nullopt;
}

std::optional<std::filesystem::path> sciezka_w_katalogu(const std::filesystem::path& katalog,
                                                        std::string_view wzgledna) {
  // System calls end a name at NUL, so the path opened could differ from the path compared below.
  if (wzgledna.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path baza = katalog.lexically_normal();
  // Normalizing resolves ".." before the comparison, and an absolute `wzgledna` replaces `baza`
  // here, which the comparison then notices.
  std::filesystem::path sciezka = (baza / std::filesystem::path(std::string(wzgledna))).lexically_normal();
  auto skl_bazy = skladniki(baza);
  auto skl = skladniki(sciezka);
  // Must precede the loop, which indexes `skl` up to the length of the base. Comparing whole
  // components rather than text keeps "/srv/app2/x" from passing as lying inside "/srv/app".
  if (skl.size() < skl_bazy.size()) return std::nullopt;
  for (std::size_t i = 0; i < skl_bazy.size(); ++i)
    if (skl[i] != skl_bazy[i]) return std::nullopt;
  return sciezka;
}

std::string typ_zasobu(const std::filesystem::path& plik) {
  std::string rozszerzenie = text::male_utf8(plik.extension().string());
  if (rozszerzenie == ".png") return "image/png";
  if (rozszerzenie == ".ico") return "image/x-icon";
  if (rozszerzenie == ".ttf") return "font/ttf";
  if (rozszerzenie == ".css") return "text/css";
  if (rozszerzenie == ".js" || rozszerzenie == ".mjs") return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

// The tag is 32 hex digits inside double quotes. The quotes belong to it, because etag_pasuje
// compares them too.
std::string etag_zasobu(std::string_view tresc) {
  plik_plaski::Skrot skrot;
  plik_plaski::sha512(tresc.data(), tresc.size(), skrot.data());
  char hex[2 * DLUGOSC_ETAGU];
  plik_plaski::do_hex(skrot.data(), DLUGOSC_ETAGU, hex);
  return '"' + std::string(hex, sizeof hex) + '"';
}

bool etag_pasuje(std::string_view if_none_match, std::string_view etag) {
  std::size_t poczatek = 0;
  while (poczatek <= if_none_match.size()) {
    // The last item has no comma after it: find gives npos, min turns that into the length, and
    // the next start lies one past it, which ends the loop. For W/"ab", "cd" the items are 0-6 and
    // 7-12, and the next start would be 13.
    std::size_t koniec = std::min(if_none_match.find(',', poczatek), if_none_match.size());
    std::string_view znacznik = if_none_match.substr(poczatek, koniec - poczatek);
    while (!znacznik.empty() && (znacznik.front() == ' ' || znacznik.front() == '\t'))
      znacznik.remove_prefix(1);
    while (!znacznik.empty() && (znacznik.back() == ' ' || znacznik.back() == '\t'))
      znacznik.remove_suffix(1);
    // If-None-Match compares weakly: a W/ prefix does not stop a match.
    if (znacznik.starts_with("W/")) znacznik.remove_prefix(2);
    if (znacznik == "*" || znacznik == etag) return true;
    poczatek = koniec + 1;
  }
  return false;
}

Odpowiedz _plik_statyczny(const std::filesystem::path& katalog, std::string_view wzgledna,
                          std::optional<std::string_view> if_none_match) {
  auto sciezka = sciezka_w_katalogu(katalog, wzgledna);
  if (!sciezka) return nie_znaleziono();
  // Missing, a directory, or a file that cannot be read: all answered as missing.
  auto tresc = przeczytaj_plik(*sciezka);
  if (!tresc) return nie_znaleziono();
  Odpowiedz o;
  o.typ = typ_zasobu(*sciezka);
  // The browser asks again every time, so an update is never served stale; an
  // unchanged asset costs a 304 without its bytes.
  std::string etag = etag_zasobu(*tresc);
  // The file has been read and hashed either way; a match saves only sending it. Both headers
  // below go with the 304 as well as the 200.
  if (if_none_match && etag_pasuje(*if_none_match, etag))
    o.status = 304;
  else
    o.cialo = std::move(*tresc);
  o.dodatkowe_naglowki.emplace_back("Cache-Control", "no-cache");
  o.dodatkowe_naglowki.emplace_back("ETag", std::move(etag));
  return o;
}

// A Host header, when present, must name this machine, alone or with our port: for port 8080
// "LOCALHOST" and "localhost:8080" pass, "localhost:9090" does not. Origin is decisive only for
// POST; a GET with a foreign one is left to z_innej_strony.
bool zadanie_z_programu(const ZapytanieHttp& z, unsigned short port) {
  const std::string p = std::to_string(port);
  if (auto host = naglowek(z, "Host")) {
    bool swoj = false;
    for (const char* nazwa : {"127.0.0.1", "localhost"})
      swoj = swoj || rowne_bez_wielkosci(*host, nazwa) ||
             rowne_bez_wielkosci(*host, std::string(nazwa) + ":" + p);
    if (!swoj) return false;
  }
  if (auto origin = naglowek(z, "Origin"); origin && z.metoda == "POST")
    return origin_programu(*origin, port);
  return true;
}

// Broader than zadanie_z_programu: a foreign Origin counts for every method. A request with
// neither header is taken as our own, as is "none", which browsers send when the user opens the
// address directly.
bool z_innej_strony(const ZapytanieHttp& z, unsigned short port) {
  if (auto origin = naglowek(z, "Origin"); origin && !origin_programu(*origin, port)) return true;
  auto strona = naglowek(z, "Sec-Fetch-Site");
  return strona && *strona != "same-origin" && *strona != "none";
}

std::optional<Odpowiedz> Handler::przyjmij(const ZapytanieHttp& z) const {
  // Web pages the user visits can send requests to 127.0.0.1 too (cross-site
  // requests, DNS rebinding); only our own page may end the program or spend quota.
  if (!zadanie_z_programu(z, k_.port)) return odpowiedz_blad(403, "zadanie spoza programu");
  // A page elsewhere that polls us must not keep the program alive once its window is closed.
  if (!z_innej_strony(z, k_.port)) k_.ostatni_ping.store(teraz());
  return std::nullopt;
}

Odpowiedz Handler::skieruj(const ZapytanieHttp& z) const { return z.metoda == "POST" ? post(z) : get(z); }

Odpowiedz Handler::get(const ZapytanieHttp& z) const {
  std::string_view cel = z.cel;
  if (cel == "/" || cel == "/index.html") return strona(k_.katalog);
  if (cel.starts_with("/assets/")) {
    // The query is cut off and the leading slash must go, since joining an absolute path would
    // discard the directory: "/assets/a.css?v=2" becomes "assets/a.css".
    std::string_view wzgledna = cel.substr(0, cel.find('?'));
    while (wzgledna.starts_with('/')) wzgledna.remove_prefix(1);
    return _plik_statyczny(k_.katalog, wzgledna, naglowek(z, "If-None-Match"));
  }
  // Routes matched by prefix receive the whole target, query included. Those compared with ==
  // accept no query, so "/api/ping?x" is not found.
  if (cel.starts_with("/api/job")) return obsluz_job(k_, cel);
  if (cel == "/api/ping") return ping(k_);
  if (cel == "/api/plik-plaski") return obsluz_plik_plaski_lista(k_);
  // The exact comparison leaves the longer history targets to the two prefix tests below.
  if (cel == "/api/historia") return obsluz_historie(k_);
  if (cel.starts_with("/api/historia/wynik")) return obsluz_wynik_historii(k_, cel);
  if (cel.starts_with("/api/historia/zapis")) return obsluz_zapis_historii(k_, cel);
  return nie_znaleziono();
}

std::optional<PlanCiala> Handler::plan_ciala(const ZapytanieHttp& z) const {
  if (z.metoda != "POST") return std::nullopt;
  return plan_importu(k_, z.cel);
}

Odpowiedz Handler::post(const ZapytanieHttp& z) const {
  // This route and /api/verify must stay ahead of cialo_json: a file would be refused as malformed
  // JSON, and the verify body would be parsed twice.
  if (cel_importu_pliku_plaskiego(z.cel))
    return obsluz_plik_plaski_import(z);                          // the body is a file, not JSON
  if (z.cel == "/api/verify") return obsluz_verify(k_, z.cialo);  // reads its own body, once
  // Parsing comes before the remaining targets are compared, so a malformed body gives 400 even
  // for an unknown one. An empty body counts as {}, so /api/quit needs none.
  auto body = cialo_json(z.cialo);
  if (!body) return odpowiedz_blad(400, NIEPRAWIDLOWE_ZADANIE);
  if (z.cel == "/api/quit") return zakoncz();
  if (z.cel == "/api/plik-plaski/pobierz") return obsluz_plik_plaski_pobierz(k_, *body);
  if (z.cel == "/api/historia/usun") return obsluz_usun_z_historii(k_, *body);
  return nie_znaleziono();
}

}  // namespace wira::shell

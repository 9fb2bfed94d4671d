// The request handler `Handler`: turns one parsed GET or POST request into a
// reply. No socket in it, so routing is testable on its own.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/cialo_json.h"
#include "shell/kontekst.h"
#include "shell/odpowiedz.h"
#include "shell/plan_ciala.h"

namespace wira::shell {

struct ZapytanieHttp {
  std::string metoda;  // "GET" or "POST"; the server answers other methods itself
  std::string cel;     // the request target exactly as it arrived
  std::vector<std::pair<std::string, std::string>> naglowki;
  std::string cialo;  // the body bytes, read whole (POST only), unless a route's plan streamed them
};

// Value of the first header named `nazwa` (case-insensitive), if any.
std::optional<std::string_view> naglowek(const ZapytanieHttp& z, std::string_view nazwa);

// Joins `katalog` and `wzgledna` and normalises the result lexically; nullopt
// unless it lies within `katalog`, compared whole component by component.
std::optional<std::filesystem::path> sciezka_w_katalogu(const std::filesystem::path& katalog,
                                                        std::string_view wzgledna);

// Whether a request comes from the program's own page (or a local tool that
// sends neither header): Host, when present, is 127.0.0.1 or localhost,
// optionally with ":" and `port`; on POST, Origin, when present, is
// "http://127.0.0.1:" or "http://localhost:" followed by `port`.
bool zadanie_z_programu(const ZapytanieHttp& z, unsigned short port);

// Whether the browser says a request comes from another web site: an Origin
// other than "http://127.0.0.1:" or "http://localhost:" and `port`, or
// Sec-Fetch-Site other than "same-origin" and "none" (the address bar and the
// window's own start).
bool z_innej_strony(const ZapytanieHttp& z, unsigned short port);

// Content type of an asset by its extension, compared after lower-casing.
std::string typ_zasobu(const std::filesystem::path& plik);

// The strong entity tag of an asset: quoted hexadecimal of the first bytes of
// the SHA-512 of its bytes.
std::string etag_zasobu(std::string_view tresc);

// Whether an If-None-Match value (a comma-separated list of tags, or "*")
// names `etag`; a W/ prefix is ignored, as the weak comparison asks.
bool etag_pasuje(std::string_view if_none_match, std::string_view etag);

// `_plik_statyczny`: the asset reply for `wzgledna`, relative to the program
// directory `katalog`, with Cache-Control: no-cache and its ETag; 304 without
// a body when `if_none_match` names that ETag.
Odpowiedz _plik_statyczny(const std::filesystem::path& katalog, std::string_view wzgledna,
                          std::optional<std::string_view> if_none_match = std::nullopt);

// Everything it reads and writes is in the context, which must outlive it.
class Handler {
 public:
  explicit Handler(const Kontekst& k) : k_(k) {}

  // Runs once the request line and headers are in, before the body is read.
  // A request from outside the program (a foreign Host, or a POST with a
  // foreign Origin) gets its 403 here and changes nothing. Any other gets
  // nullopt and marks the process as in use (ostatni_ping := now), unless it
  // comes from another web site: such a GET is served but keeps nothing alive.
  std::optional<Odpowiedz> przyjmij(const ZapytanieHttp& z) const;

  // For a POST whose body is announced, once it is let in: the route's plan
  // when the body is to be streamed to a file (the flat file's import), and
  // the plan's reply then stands for skieruj; nullopt: read it whole into `cialo`.
  std::optional<PlanCiala> plan_ciala(const ZapytanieHttp& z) const;

  // Routing, once the body (if any) has been read into memory.
  Odpowiedz skieruj(const ZapytanieHttp& z) const;

 private:
  Odpowiedz get(const ZapytanieHttp& z) const;
  Odpowiedz post(const ZapytanieHttp& z) const;

  const Kontekst& k_;
};

}  // namespace wira::shell

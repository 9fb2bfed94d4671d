// A reply of the program's own routes, built without any socket: status,
// content type, body and the headers that follow Content-Length, in order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wira::shell {

struct Odpowiedz {
  int status = 200;
  std::string typ;  // Content-Type
  std::string cialo;
  // When set, the body is this shared text instead of `cialo` (a finished job's
  // record, sent to every poll without a copy).
  std::shared_ptr<const std::string> cialo_wspolne;
  // Headers written after Content-Length, in this order (e.g. Cache-Control).
  std::vector<std::pair<std::string, std::string>> dodatkowe_naglowki;
  // Runs once the reply has been written to the client (the quit timer).
  std::function<void()> po_wyslaniu;

  // The body bytes, whichever member holds them; valid while this reply lives.
  std::string_view tresc() const { return cialo_wspolne ? std::string_view(*cialo_wspolne) : cialo; }
};

// `_json`: the JSON reply with our exact text form, status `kod`.
Odpowiedz _json(const nlohmann::ordered_json& obj, int kod = 200);

// The 200 JSON reply whose body is `tekst`, already JSON text, as it is.
Odpowiedz odpowiedz_json_tekst(std::string tekst);

// The error reply: a JSON object whose one member `blad` holds `tekst`.
Odpowiedz odpowiedz_blad(int kod, std::string_view tekst);

// 404 with `blad` "nie znaleziono".
Odpowiedz nie_znaleziono();

// 413 for a request body above its route's `limit` (MAX_CIALO_ZAPYTANIA, or
// MAX_PLIK_PLASKI for the flat file's import), sent before the body is read.
Odpowiedz za_duze_cialo(std::size_t limit);

// 408 for a request body that stopped arriving for `limit_s` seconds.
Odpowiedz cialo_przerwane(int limit_s);

}  // namespace wira::shell

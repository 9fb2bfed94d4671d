// The POST body's JSON. The parser reads a text a character at a time, which for
// the base64 of a large file costs more than the rest of the request; so long
// texts without escapes are cut out of the body before it is parsed and put back
// as the values they stand for.
#include "shell/cialo_json.h"

#include <string_view>
#include <vector>

#include "text/json_scisly.h"

namespace wira::shell {
namespace {

// Copying and writing a JSON value recurse once per level, so a body nested some
// thousands deep (a few KB of brackets) overflows a thread's stack and ends the
// process; the page's own bodies are two levels deep.
constexpr int MAKS_ZAGNIEZDZENIE = 64;
// Shorter texts are left to the parser: cutting them out would gain nothing.
constexpr std::size_t DLUGI_TEKST = 4096;

// A text value of the body whose characters are its value as they stand: no
// escape and no control character between its quotes.
struct WycietyTekst {
  std::size_t numer;       // among the body's text values (not member names), from 0
  std::string_view tresc;  // between the quotes
};

struct Przeglad {
  bool za_gleboko = false;
  std::vector<WycietyTekst> wyciete;
  std::string reszta;  // the body with every cut text left as ""
};

bool bialy_json(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A member name is followed by ':' in any body the parser accepts, a value never is.
bool nazwa_czlonu(std::string_view tekst, std::size_t za_cudzyslowem) {
  std::size_t i = za_cudzyslowem;
  while (i < tekst.size() && bialy_json(tekst[i])) ++i;
  return i < tekst.size() && tekst[i] == ':';
}

// One pass over the body: nesting depth (brackets inside texts do not count) and
// the long plain text values. An unterminated text ends the pass; the parser
// rejects such a body anyway.
Przeglad przejrzyj(std::string_view tekst) {
  Przeglad p;
  int glebokosc = 0;
  std::size_t skopiowane = 0;  // how much of `tekst` is in p.reszta
  std::size_t wartosci = 0;
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    const char c = tekst[i];
    if (c == '[' || c == '{') {
      if (++glebokosc > MAKS_ZAGNIEZDZENIE) {
        p.za_gleboko = true;
        return p;
      }
    } else if (c == ']' || c == '}') {
      --glebokosc;
    } else if (c == '"') {
      const std::size_t od = i + 1;
      bool zwykly = true;
      for (++i; i < tekst.size() && tekst[i] != '"'; ++i) {
        if (tekst[i] == '\\') {
          zwykly = false;
          ++i;
        } else if (static_cast<unsigned char>(tekst[i]) < 0x20) {
          zwykly = false;
        }
      }
      if (i >= tekst.size()) break;
      if (nazwa_czlonu(tekst, i + 1)) continue;
      if (zwykly && i - od >= DLUGI_TEKST) {
        p.wyciete.push_back({wartosci, tekst.substr(od, i - od)});
        p.reszta.append(tekst, skopiowane, od - skopiowane);
        skopiowane = i;
      }
      ++wartosci;
    }
  }
  if (!p.wyciete.empty()) p.reszta.append(tekst, skopiowane);
  return p;
}

// Parses the body without its long texts; each empty text value that stands for
// one is given its content back as the parser reports it, in the body's order.
nlohmann::json parsuj_bez_dlugich(const Przeglad& p) {
  std::size_t wartosci = 0;
  std::size_t nastepny = 0;
  const nlohmann::json::parser_callback_t wstaw = [&](int, nlohmann::json::parse_event_t zdarzenie,
                                                      nlohmann::json& wartosc) {
    if (zdarzenie != nlohmann::json::parse_event_t::value || !wartosc.is_string()) return true;
    if (nastepny < p.wyciete.size() && p.wyciete[nastepny].numer == wartosci) {
      wartosc = std::string(p.wyciete[nastepny].tresc);
      ++nastepny;
    }
    ++wartosci;
    return true;
  };
  return nlohmann::json::parse(p.reszta, wstaw, /*allow_exceptions=*/false);
}

}  // namespace

Wynik<nlohmann::json> cialo_json(const std::string& cialo) {
  if (cialo.empty()) return nlohmann::json::object();
  if (WynikOperacji dozwolony = tekst_json_dozwolony(cialo); !dozwolony.ok()) return blad(dozwolony.blad());
  const Przeglad przeglad = przejrzyj(cialo);
  if (przeglad.za_gleboko) return blad(BLAD_ZAGNIEZDZENIA);
  auto wartosc = przeglad.wyciete.empty() ? nlohmann::json::parse(cialo, nullptr, /*allow_exceptions=*/false)
                                          : parsuj_bez_dlugich(przeglad);
  if (wartosc.is_discarded()) return blad(BLAD_JSON);
  return wartosc;
}

Odpowiedz odmowa_ciala(const Blad& powod) {
  nlohmann::ordered_json obj;
  obj["blad"] = NIEPRAWIDLOWE_ZADANIE;
  obj["powod"] = powod.tekst;
  return _json(obj, 400);
}

}  // namespace wira::shell

// The JSON text writer. nlohmann's dump() writes "," and ":" without blanks,
// so the exact form is written here by hand.
#include "json_tekst.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace wira {
namespace {

// Whether the byte can be copied into a JSON string as it is.
constexpr bool zwykly(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

// Alternates between copying a run of ordinary bytes and escaping the single byte that stopped the
// run, so an empty text gives just the two quotes. Bytes from 0x80 up count as ordinary, so UTF-8
// passes through without being checked.
void dopisz_tekst(std::string& cel, std::string_view tekst) {
  cel += '"';
  std::size_t i = 0;
  while (i < tekst.size()) {
    // Runs of ordinary bytes, nearly all of every text, go in whole.
    std::size_t koniec = i;
    while (koniec < tekst.size() && zwykly(static_cast<unsigned char>(tekst[koniec]))) ++koniec;
    cel.append(tekst, i, koniec - i);
    // The text ended inside a plain run, so there is no byte to escape and reading tekst[koniec]
    // would go out of range.
    if (koniec == tekst.size()) break;
    const auto c = static_cast<unsigned char>(tekst[koniec]);
    i = koniec + 1;
    switch (c) {
      case '"':
        cel += "\\\"";
        break;
      case '\\':
        cel += "\\\\";
        break;
      case '\n':
        cel += "\\n";
        break;
      case '\r':
        cel += "\\r";
        break;
      case '\t':
        cel += "\\t";
        break;
      case '\b':
        cel += "\\b";
        break;
      case '\f':
        cel += "\\f";
        break;
      default: {
        char bufor[8];
        std::snprintf(bufor, sizeof bufor, "\\u%04x", c);
        cel += bufor;
      }
    }
  }
  cel += '"';
}

// Shortest round-trip digits, laid out as Python's float repr does: fixed
// notation while the decimal exponent is in [-4, 16), otherwise d.ddde+XX.
void dopisz_double(std::string& cel, double x) {
  if (!std::isfinite(x)) {
    cel += "null";
    return;
  }
  char bufor[64];
  // The shortest scientific form of a double is far below 64 characters, so the error code needs
  // no check. The exponent is always written, so the search for 'e' below succeeds.
  auto wynik = std::to_chars(bufor, bufor + sizeof bufor, x, std::chars_format::scientific);
  std::string_view sci(bufor, static_cast<std::size_t>(wynik.ptr - bufor));
  bool ujemna = !sci.empty() && sci.front() == '-';
  if (ujemna) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  std::string cyfry;
  // Keeps the significant digits alone: 1.25e+01 gives "125", and the point is placed anew below.
  for (char c : sci.substr(0, e))
    if (c != '.') cyfry += c;
  int wykladnik = 0;
  std::string_view w = sci.substr(e + 1);
  // from_chars accepts a minus but no plus; with the plus left in, the exponent would stay 0.
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  std::from_chars(w.data(), w.data() + w.size(), wykladnik);

  if (ujemna) cel += '-';
  // 12.5 has digits "125" and exponent 1, so two digits precede the point. 0.05 has "5" and -2,
  // giving -1: one zero goes between "0." and the digits. 1500 has "15" and 3, giving 4: two zeros
  // are added, then ".0".
  int kropka = wykladnik + 1;  // digits before the decimal point
  if (wykladnik < -4 || wykladnik >= 16) {
    cel += cyfry[0];
    if (cyfry.size() > 1) {
      cel += '.';
      // Appends from the second digit on; a single digit gets no point, so 1e16 comes out as
      // "1e+16".
      cel.append(cyfry, 1);
    }
    char wyk[16];
    std::snprintf(wyk, sizeof wyk, "e%c%02d", wykladnik < 0 ? '-' : '+', std::abs(wykladnik));
    cel += wyk;
  } else if (kropka <= 0) {
    cel += "0.";
    cel.append(static_cast<std::size_t>(-kropka), '0');
    cel += cyfry;
  } else if (static_cast<std::size_t>(kropka) >= cyfry.size()) {
    cel += cyfry;
    cel.append(static_cast<std::size_t>(kropka) - cyfry.size(), '0');
    // The ".0" keeps a whole double distinct from an integer when the text is read back; zero
    // comes out as "0.0".
    cel += ".0";
  } else {
    cel.append(cyfry, 0, static_cast<std::size_t>(kropka));
    cel += '.';
    cel.append(cyfry, static_cast<std::size_t>(kropka));
  }
}

// One template serves both JSON types, and members come out in the order the object iterates them.
// It calls itself for each nested value, so the stack grows with the depth of the document.
template <typename Json>
void dopisz(std::string& cel, const Json& j) {
  using T = nlohmann::detail::value_t;
  switch (j.type()) {
    case T::null:
      cel += "null";
      break;
    case T::boolean:
      cel += j.template get<bool>() ? "true" : "false";
      break;
    case T::number_integer:
      cel += std::to_string(j.template get<std::int64_t>());
      break;
    // Kept apart from the signed case so that values above the int64 maximum do not turn negative.
    case T::number_unsigned:
      cel += std::to_string(j.template get<std::uint64_t>());
      break;
    case T::number_float:
      dopisz_double(cel, j.template get<double>());
      break;
    case T::string:
      dopisz_tekst(cel, j.template get_ref<const std::string&>());
      break;
    case T::array: {
      cel += '[';
      bool pierwszy = true;
      for (const auto& element : j) {
        if (!pierwszy) cel += ", ";
        pierwszy = false;
        dopisz(cel, element);
      }
      cel += ']';
      break;
    }
    case T::object: {
      cel += '{';
      bool pierwszy = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!pierwszy) cel += ", ";
        pierwszy = false;
        dopisz_tekst(cel, it.key());
        cel += ": ";
        dopisz(cel, it.value());
      }
      cel += '}';
      break;
    }
    default:
      cel += "null";
      break;  // binary and discarded values never reach a reply
  }
}

}  // namespace

void dopisz_tekst_json(std::string& cel, std::string_view tekst) { dopisz_tekst(cel, tekst); }

std::string json_tekst(const nlohmann::ordered_json& wartosc) {
  std::string cel;
  dopisz(cel, wartosc);
  return cel;
}

std::string json_tekst(const nlohmann::json& wartosc) {
  std::string cel;
  dopisz(cel, wartosc);
  return cel;
}

}  // namespace wira

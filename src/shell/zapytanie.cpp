// The query reader. Decoded by hand: Debian 12's Boost predates Boost.URL.
#include "shell/zapytanie.h"

namespace wira::shell {
namespace {

// Takes values from a request target either raw, as the text after the last "id=", or decoded,
// from the first matching pair after the '?'.
int cyfra_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string odkoduj(std::string_view tekst) {
  std::string wynik;
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied unchanged, while "%41"
    // gives 4 * 16 + 1 = 65, 'A'.
    const int a = i + 2 < tekst.size() ? cyfra_hex(tekst[i + 1]) : -1;
    const int b = a >= 0 ? cyfra_hex(tekst[i + 2]) : -1;
    if (tekst[i] == '%' && b >= 0) {
      wynik += static_cast<char>(a * 16 + b);
      i += 2;
    } else {
      wynik += tekst[i] == '+' ? ' ' : tekst[i];
    }
  }
  return wynik;
}

}  // namespace

std::string id_z_celu(std::string_view cel) {
  const std::size_t pozycja = cel.rfind("id=");
  if (pozycja == std::string_view::npos) return std::string(cel);
  return std::string(cel.substr(pozycja + 3));
}

std::string parametr_zapytania(std::string_view cel, std::string_view nazwa) {
  const std::size_t pytajnik = cel.find('?');
  if (pytajnik == std::string_view::npos) return {};
  std::string_view zapytanie = cel.substr(pytajnik + 1);
  while (!zapytanie.empty()) {
    const std::size_t amp = zapytanie.find('&');
    const std::string_view para = zapytanie.substr(0, amp);
    // The size test keeps the index in range, and the '=' stops "id" from matching "idx=1".
    if (para.size() > nazwa.size() && para.starts_with(nazwa) && para[nazwa.size()] == '=')
      return odkoduj(para.substr(nazwa.size() + 1));
    // After the last pair, npos + 1 would wrap to 0 and the loop would never end.
    if (amp == std::string_view::npos) break;
    zapytanie.remove_prefix(amp + 1);
  }
  return {};
}

}  // namespace wira::shell

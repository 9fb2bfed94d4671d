// Order dates: four fixed shapes tested by hand, then the calendar.
#include "readers/data_zlecenia.h"

#include <chrono>

#include "text/znaki.h"

namespace wira::readers {
namespace {

// The number written by t[od, od + ile), or -1 when any of those is not an ASCII digit.
int liczba(std::string_view t, std::size_t od, std::size_t ile) {
  int wynik = 0;
  for (std::size_t i = od; i < od + ile; ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    wynik = wynik * 10 + (t[i] - '0');
  }
  return wynik;
}

struct Dzien {
  int rok = -1, miesiac = -1, dzien = -1;
};

Dzien rozbierz(std::string_view t) {
  if (t.size() == 8) return {liczba(t, 0, 4), liczba(t, 4, 2), liczba(t, 6, 2)};
  if (t.size() != 10) return {};
  if (t[4] == '-' && t[7] == '-') return {liczba(t, 0, 4), liczba(t, 5, 2), liczba(t, 8, 2)};
  if (t[2] == t[5] && (t[2] == '.' || t[2] == '-'))
    return {liczba(t, 6, 4), liczba(t, 3, 2), liczba(t, 0, 2)};
  return {};
}

}  // namespace

std::string data_iso(std::string_view tekst) {
  const Dzien d = rozbierz(text::przytnij_widok(tekst));
  if (d.rok < 0 || d.miesiac < 0 || d.dzien < 0) return {};
  const std::chrono::year_month_day ymd{std::chrono::year(d.rok),
                                        std::chrono::month(static_cast<unsigned>(d.miesiac)),
                                        std::chrono::day(static_cast<unsigned>(d.dzien))};
  if (!ymd.ok()) return {};
  // Four, two and two digits: the shapes above allow no more.
  const auto dwie = [](int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return dwie(d.rok / 100) + dwie(d.rok % 100) + "-" + dwie(d.miesiac) + "-" + dwie(d.dzien);
}

}  // namespace wira::readers

// Refusing files that are no transfer file: the signatures of the formats a user
// is likely to pick by mistake, then NUL bytes, which no text file holds (UTF-16
// aside). The signature test is a plain prefix match, written by hand.
#include "readers/nietekstowy.h"

#include <array>
#include <cstring>

#include "readers/dekoduj.h"

namespace wira::readers {
namespace {

constexpr std::string_view POCZATEK = "To nie jest plik z przelewami, tylko ";
constexpr std::string_view ZAPISZ_JAKO =
    " – zapisz go jako CSV rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.";
constexpr std::string_view WYBIERZ =
    " – wybierz plik CSV rozdzielany średnikami albo plik Elixir-0 z przelewami.";

struct Sygnatura {
  std::string_view bajty;
  std::string_view co_to;
  std::string_view co_zrobic;
};

using namespace std::string_view_literals;

const std::array<Sygnatura, 8> SYGNATURY = {{
    // xlsx, docx and ods are all zip archives.
    {"PK\x03\x04"sv, "arkusz Excela (.xlsx) lub inne archiwum ZIP"sv, ZAPISZ_JAKO},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "arkusz Excela w starym formacie (.xls)"sv, ZAPISZ_JAKO},
    {"%PDF"sv, "dokument PDF"sv, WYBIERZ},
    {"\x89PNG\r\n\x1A\n"sv, "obraz (PNG/JPEG/GIF)"sv, WYBIERZ},
    {"\xFF\xD8\xFF"sv, "obraz (PNG/JPEG/GIF)"sv, WYBIERZ},
    {"GIF87a"sv, "obraz (PNG/JPEG/GIF)"sv, WYBIERZ},
    {"GIF89a"sv, "obraz (PNG/JPEG/GIF)"sv, WYBIERZ},
    {{}, "plik binarny"sv, WYBIERZ},  // NUL bytes; kept last, it has no signature
}};

const Sygnatura& BINARNY = SYGNATURY.back();

constexpr std::string_view USZKODZONY_UTF16 =
    "Plik zapisany w UTF-16 jest uszkodzony (urwany albo z niepoprawnym znakiem) – zapisz go ponownie jako "
    "CSV rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.";

std::string tekst(const Sygnatura& s) {
  std::string t(POCZATEK);
  t += s.co_to;
  t += s.co_zrobic;
  return t;
}

bool ma_nul(std::string_view bajty) { return std::memchr(bajty.data(), 0, bajty.size()) != nullptr; }

}  // namespace

std::optional<std::string> odmowa_nietekstowego(std::string_view bajty) {
  for (const Sygnatura& s : SYGNATURY)
    if (!s.bajty.empty() && bajty.starts_with(s.bajty)) return tekst(s);
  if (bajty.empty() || !ma_nul(bajty)) return std::nullopt;
  // UTF-16 text holds NUL bytes by nature; with its mark but damaged, it is named as such.
  if (znacznik_utf16(bajty)) {
    if (poprawne_utf16(bajty)) return std::nullopt;
    return std::string(USZKODZONY_UTF16);
  }
  return tekst(BINARNY);
}

}  // namespace wira::readers

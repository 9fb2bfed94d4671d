// Refusing files that are no transfer file: each known signature, NUL bytes,
// UTF-16 text (whose NUL bytes are its own), and text files that pass.
#include "readers/nietekstowy.h"

#include <gtest/gtest.h>

#include "support/fixture_bajty.h"

namespace wira::readers {
namespace {

using namespace std::string_literals;

// An .xlsx file is itself a ZIP archive, so its first bytes cannot tell it from other archives and
// the text has to name both.
const std::string ARKUSZ =
    "To nie jest plik z przelewami, tylko arkusz Excela (.xlsx) lub inne archiwum ZIP – "
    "zapisz go jako CSV rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.";
const std::string STARY_ARKUSZ =
    "To nie jest plik z przelewami, tylko arkusz Excela w starym formacie (.xls) – zapisz go jako CSV "
    "rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.";
const std::string PDF =
    "To nie jest plik z przelewami, tylko dokument PDF – wybierz plik CSV rozdzielany średnikami albo plik "
    "Elixir-0 z przelewami.";
// Three different signatures share this one text.
const std::string OBRAZ =
    "To nie jest plik z przelewami, tylko obraz (PNG/JPEG/GIF) – wybierz plik CSV rozdzielany średnikami "
    "albo "
    "plik Elixir-0 z przelewami.";
// The answer for NUL bytes when neither a known signature nor a UTF-16 mark explains them.
const std::string BINARNY =
    "To nie jest plik z przelewami, tylko plik binarny – wybierz plik CSV rozdzielany średnikami albo plik "
    "Elixir-0 z przelewami.";
const std::string UTF16 =
    "Plik zapisany w UTF-16 jest uszkodzony (urwany albo z niepoprawnym znakiem) – zapisz go ponownie jako "
    "CSV "
    "rozdzielany średnikami albo wyeksportuj przelewy do pliku Elixir-0.";

// std::nullopt means the file is let through to the readers. The expected texts are written out in
// full above, so a change of wording in the code must be made here too.
TEST(OdmowaNietekstowego, ByFirstBytesAndNulBytes) {
  // The s suffix keeps NUL bytes: without it "\x00" would turn into an empty string, which passes
  // instead of being refused. The damaged UTF-16 cases are an odd number of bytes after the mark,
  // as in FF FE 41 00 3B, and half a surrogate pair: DC00 with nothing before it, or D800 followed
  // by a plain A. Literals are cut after \xFE and \x00 since a following A or 1 would be read as
  // another hex digit.
  const struct {
    std::string bajty;
    std::optional<std::string> odmowa;
  } przypadki[] = {
      {"PK\x03\x04\x14\x00\x06\x00[Content_Types].xml"s, ARKUSZ},
      {"PK\x03\x04"s, ARKUSZ},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00"s, STARY_ARKUSZ},
      {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", PDF},
      {"\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR"s, OBRAZ},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF"s, OBRAZ},
      {"GIF89a\x01\x00\x01\x00"s, OBRAZ},
      {"GIF87a", OBRAZ},
      {"Odbiorca;Rachunek\n\x00\x00"s, BINARNY},
      {"\x00"s, BINARNY},
      {"110,20261220,100\x00"s, BINARNY},
      // UTF-16 holds NUL bytes by nature; damaged, it is named as such.
      {"\xFF\xFE"
       "A\x00;\x00"s,
       std::nullopt},
      {"\xFE\xFF\x00"
       "A\x00;"s,
       std::nullopt},
      {"\xFF\xFE"
       "A\x00;"s,
       UTF16},
      {"\xFF\xFE\x00\xDC"
       "A\x00"s,
       UTF16},
      {"\xFE\xFF\x00"
       "A\x00"s,
       UTF16},
      {"\xFE\xFF\xD8\x00\x00"
       "A"s,
       UTF16},
      // Text files, and near misses of the signatures, pass.
      {"", std::nullopt},
      {"Odbiorca;Rachunek;Kwota\r\n", std::nullopt},
      {"\xEF\xBB\xBF"
       "110,20261220",
       std::nullopt},
      {"PK;38 1010;10,00\n", std::nullopt},
      {"%PD;1\n", std::nullopt},
      {"GIF;1\n", std::nullopt},
      {"Za\xBF\xF3\xB3\xE6;1\n", std::nullopt},
      {"\xFF\xD8;1\n", std::nullopt},
  };
  for (const auto& p : przypadki) {
    // PrintToString escapes control bytes, so a failing case can be read in the log.
    EXPECT_EQ(odmowa_nietekstowego(p.bajty), p.odmowa) << testing::PrintToString(p.bajty);
  }
}

}  // namespace
}  // namespace wira::readers

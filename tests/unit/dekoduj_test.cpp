// Decoding: UTF-16 after its mark, the three code pages in order, the byte-order
// mark, the five bytes Windows-1250 leaves unassigned, and the tables checked
// against ICU's converters.
#include "readers/dekoduj.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include "readers/linie.h"
#include "support/fixture_bajty.h"
#include "support/odczyt.h"
#include "support/utf8_wzorzec.h"
#include "text/utf8.h"

namespace wira::readers {
namespace {

#define BOM "\xEF\xBB\xBF"

TEST(Dekoduj, LabelAndTextByInput) {
  const struct {
    std::string bajty;
    std::string kodowanie;
    std::string tekst_utf8;
  } przypadki[] = {
      {"", "utf-8-sig", ""},
      {"110,abc\r\n", "utf-8-sig", "110,abc\r\n"},
      {BOM "abc", "utf-8-sig", "abc"},
      {BOM, "utf-8-sig", ""},
      {BOM BOM "abc", "utf-8-sig", "\uFEFFabc"},
      {"a" BOM "b", "utf-8-sig", "a\uFEFFb"},
      {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "utf-8-sig", "Zażółć"},
      // Windows-1250 bytes that happen to form valid UTF-8 (Ĺ‚ in cp1250) are read as UTF-8.
      {"\xC5\x82", "utf-8-sig", "ł"},
      {"Za\xBF\xF3\xB3\xE6", "cp1250", "Zażółć"},
      {"a\x85"
       "b",
       "cp1250", "a…b"},
      {"\xA0", "cp1250", "\u00A0"},
      {"\x80\x8A\x8C\x8F\x9A\x9C\x9F", "cp1250", "€ŠŚŹšśź"},
      {"\xA5\xB9\xA3\xB3\xAF\xBF", "cp1250", "ĄąŁłŻż"},
      // A leading mark before invalid UTF-8 is three Windows-1250 letters.
      {BOM "\xB3", "cp1250", "ď»żł"},
      {"\x81\x85", "iso-8859-2", "\u0081\u0085"},
      {"\x83", "iso-8859-2", "\u0083"},
      {"\x88", "iso-8859-2", "\u0088"},
      {"\x90", "iso-8859-2", "\u0090"},
      {"\x98\xA0", "iso-8859-2", "\u0098\u00A0"},
      {"\x98\xA1\xB1\xA6\xB6\xAC\xBC", "iso-8859-2", "\u0098ĄąŚśŹź"},
      {BOM "\x81", "iso-8859-2", "ďťż\u0081"},
  };
  for (const auto& p : przypadki) {
    const test::TekstPliku wynik = test::zdekoduj(p.bajty);
    EXPECT_EQ(wynik.kodowanie, p.kodowanie) << testing::PrintToString(p.bajty);
    EXPECT_EQ(wynik.tekst, p.tekst_utf8) << testing::PrintToString(p.bajty);
  }
}

using namespace std::string_literals;

TEST(DekodujUtf16, ByTheMarkAndFailingAsAWhole) {
  const struct {
    std::string bajty;
    std::string kodowanie;
    std::string tekst_utf8;
  } przypadki[] = {
      {"\xFF\xFE", "UTF-16LE", ""},
      {"\xFE\xFF", "UTF-16BE", ""},
      {"\xFF\xFE"
       "A\x00\x05\x01\t\x00\r\x00\n\x00"s,
       "UTF-16LE", "Aą\t\r\n"},
      {"\xFE\xFF\x00"
       "A\x01\x05\x00\t"s,
       "UTF-16BE", "Aą\t"},
      {"\xFF\xFE\x3D\xD8\x00\xDE"s, "UTF-16LE", "\U0001F600"},
      {"\xFE\xFF\xD8\x3D\xDE\x00"s, "UTF-16BE", "\U0001F600"},
      // Only the leading mark is dropped; NUL is a character like any other.
      {"\xFF\xFE\xFF\xFE\x00\x00"s, "UTF-16LE", "\uFEFF\0"s},
      // Damaged UTF-16 fails as a whole and the code pages read the bytes, mark included:
      // an odd length, a high surrogate at the end or before no low one, a lone low one.
      {"\xFF\xFE"
       "A\x00"
       "B"s,
       "cp1250", "˙ţA\0B"s},
      {"\xFF\xFE\x3D\xD8"s, "cp1250", "˙ţ=Ř"},
      {"\xFF\xFE\x3D\xD8"
       "A\x00"s,
       "cp1250", "˙ţ=ŘA\0"s},
      {"\xFF\xFE\x00\xDC"s, "cp1250", "˙ţ\0Ü"s},
      {"\xFE\xFF\xDC\x00\x81"s, "iso-8859-2", "ţ˙Ü\0\u0081"s},
      // A mark that is not at the start is no mark.
      {"A\xFF\xFE"s, "cp1250", "A˙ţ"},
  };
  for (const auto& p : przypadki) {
    const test::TekstPliku wynik = test::zdekoduj(p.bajty);
    EXPECT_EQ(wynik.kodowanie, p.kodowanie) << testing::PrintToString(p.bajty);
    EXPECT_EQ(wynik.tekst, p.tekst_utf8) << testing::PrintToString(p.bajty);
  }
}

// Every code point but the surrogates, encoded by ICU, decodes to itself.
TEST(DekodujUtf16, AgreesWithIcuOverAllCodePoints) {
  std::u32string wszystkie;
  for (char32_t z = 0; z <= 0x10FFFF; ++z)
    if (z < 0xD800 || z > 0xDFFF) wszystkie.push_back(z);
  std::u16string jednostki(wszystkie.size() * 2, u'\0');
  int32_t ile = 0;
  UErrorCode blad = U_ZERO_ERROR;
  u_strFromUTF32(jednostki.data(), static_cast<int32_t>(jednostki.size()), &ile,
                 reinterpret_cast<const UChar32*>(wszystkie.data()), static_cast<int32_t>(wszystkie.size()),
                 &blad);
  ASSERT_TRUE(U_SUCCESS(blad));
  jednostki.resize(static_cast<std::size_t>(ile));
  for (const char* nazwa : {"UTF-16LE", "UTF-16BE"}) {
    std::string bajty(jednostki.size() * 2, '\0');
    blad = U_ZERO_ERROR;
    UConverter* konwerter = ucnv_open(nazwa, &blad);
    const int32_t dlugosc = ucnv_fromUChars(konwerter, bajty.data(), static_cast<int32_t>(bajty.size()),
                                            jednostki.data(), ile, &blad);
    ucnv_close(konwerter);
    ASSERT_TRUE(U_SUCCESS(blad)) << nazwa;
    bajty.resize(static_cast<std::size_t>(dlugosc));
    const std::string znacznik = std::string(nazwa) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
    const test::TekstPliku wynik = test::zdekoduj(znacznik + bajty);
    EXPECT_EQ(wynik.kodowanie, nazwa);
    EXPECT_TRUE(wynik.tekst == text::do_utf8(wszystkie)) << nazwa;
  }
}

TEST(DekodujFixture, ExcelUnicodeTextIsUtf16LittleEndian) {
  const test::TekstPliku wynik =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/przelewy-unicode-excel.txt")));
  EXPECT_EQ(wynik.kodowanie, "UTF-16LE");
  const std::string naglowek = "Odbiorca\tRachunek\tKwota\tTytuł\tNIP\r\n";
  EXPECT_EQ(wynik.tekst.substr(0, naglowek.size()), naglowek);
  EXPECT_NE(wynik.tekst.find("Sklep Ogrodniczy Zielony Kąt\t"), std::string::npos);
}

TEST(Dekoduj, PolishLettersInBothSingleByteCodePages) {
  const std::string litery = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
  const std::string cp1250 = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  const std::string iso = "\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF";
  EXPECT_EQ(test::zdekoduj(cp1250).tekst, litery);
  EXPECT_EQ(test::zdekoduj(cp1250).kodowanie, "cp1250");
  EXPECT_EQ(test::zdekoduj(iso + "\x90").tekst, litery + "\u0090");
}

// ICU's converter for one byte value, as code points.
std::u32string icu(const char* nazwa, unsigned char bajt) {
  UErrorCode blad = U_ZERO_ERROR;
  UConverter* konwerter = ucnv_open(nazwa, &blad);
  EXPECT_TRUE(U_SUCCESS(blad)) << nazwa;
  if (U_FAILURE(blad)) return {};
  UChar znaki[4];
  const char zrodlo = static_cast<char>(bajt);
  const int32_t ile = ucnv_toUChars(konwerter, znaki, 4, &zrodlo, 1, &blad);
  ucnv_close(konwerter);
  return std::u32string(znaki, znaki + (U_SUCCESS(blad) ? ile : 0));
}

TEST(Dekoduj, Cp1250TableAgreesWithIcuExceptTheFiveBytes) {
  for (int b = 0; b < 256; ++b) {
    const bool nieprzypisany = b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
    const std::string bajt(1, static_cast<char>(b));
    const test::TekstPliku wynik = test::zdekoduj("\xF5" + bajt);  // 0xF5 keeps it from being UTF-8
    if (nieprzypisany) {
      EXPECT_EQ(wynik.kodowanie, "iso-8859-2") << std::hex << b;
      // The trap: ICU turns the byte into the C1 control of the same value.
      EXPECT_EQ(icu("windows-1250", static_cast<unsigned char>(b)), std::u32string(1, char32_t(b)));
      continue;
    }
    ASSERT_EQ(wynik.kodowanie, "cp1250") << std::hex << b;
    EXPECT_EQ(text::z_utf8(wynik.tekst).substr(1), icu("windows-1250", static_cast<unsigned char>(b)))
        << std::hex << b;
  }
}

TEST(Dekoduj, Iso88592TableAgreesWithIcu) {
  for (int b = 0; b < 256; ++b) {
    const test::TekstPliku wynik = test::zdekoduj("\x81" + std::string(1, static_cast<char>(b)));
    ASSERT_EQ(wynik.kodowanie, "iso-8859-2") << std::hex << b;
    EXPECT_EQ(text::z_utf8(wynik.tekst).substr(1), icu("ISO-8859-2", static_cast<unsigned char>(b)))
        << std::hex << b;
  }
}

// The decoder's fast ASCII path must agree with the shared strict decoder, also when
// a multi-byte sequence straddles a block of eight bytes.
TEST(Dekoduj, AgreesWithStrictUtf8AcrossBlockBoundaries) {
  const std::string kawalki[] = {"a",    "abcdefg", "\xC5\x82",     "\xE2\x80\xA6", "\xF0\x9F\x98\x80",
                                 "\xC5", "\x80",    "\xED\xA0\x80", "\xE0\x80\xAF", "\n\r"};
  std::uint32_t los = 12345;
  for (int proba = 0; proba < 5000; ++proba) {
    std::string bajty = "x";  // no leading mark, so both decoders see the same bytes
    const int ile = 1 + proba % 12;
    for (int k = 0; k < ile; ++k) {
      los = los * 1103515245u + 12345u;
      bajty += kawalki[(los >> 16) % std::size(kawalki)];
    }
    const auto oczekiwany = test::z_utf8_wzorzec(bajty);
    const test::TekstPliku wynik = test::zdekoduj(bajty);
    ASSERT_EQ(wynik.kodowanie == "utf-8-sig", oczekiwany.has_value()) << testing::PrintToString(bajty);
    if (oczekiwany) {
      ASSERT_EQ(text::z_utf8(wynik.tekst), *oczekiwany) << testing::PrintToString(bajty);
    }
  }
}

TEST(DekodujFixture, EllipsisInCp1250DoesNotEndTheLine) {
  const test::TekstPliku wynik =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/elixir-cp1250.txt")));
  EXPECT_EQ(wynik.kodowanie, "cp1250");
  EXPECT_NE(wynik.tekst.find("ŻÓŁTA ŁĄKA… SP. Z O.O."), std::string::npos);
  EXPECT_EQ(test::linie(wynik.tekst).size(), 1u);
}

TEST(DekodujFixture, ByteX85EndsTheLineInIso88592) {
  const test::TekstPliku wynik =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/elixir-iso-8859-2.txt")));
  EXPECT_EQ(wynik.kodowanie, "iso-8859-2");
  EXPECT_EQ(test::linie(wynik.tekst).size(), 2u);
  EXPECT_NE(wynik.tekst.find("ŻÓŁTA ŁĄKA\u0085 SP."), std::string::npos);
}

TEST(DekodujFixture, MarkBeforeInvalidUtf8BecomesLetters) {
  const test::TekstPliku wynik =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/elixir-bom-cp1250.txt")));
  EXPECT_EQ(wynik.kodowanie, "cp1250");
  EXPECT_EQ(text::do_utf8(text::z_utf8(wynik.tekst).substr(0, 6)), "ď»ż110");
}

TEST(DekodujFixture, SecondMarkStaysInTheText) {
  const test::TekstPliku wynik =
      test::zdekoduj(test::wczytaj_plik(test::fixture("readers/elixir-dwa-bom.txt")));
  EXPECT_EQ(wynik.kodowanie, "utf-8-sig");
  EXPECT_EQ(text::z_utf8(wynik.tekst).substr(0, 4), U"\uFEFF110");
}

// Valid UTF-8 is read in place; a code page goes into the buffer.
TEST(Dekoduj, Utf8IsAViewIntoTheBytes) {
  std::string bufor;
  const std::string z_bom =
      "\xEF\xBB\xBF"
      "a;b";
  const Zdekodowany utf8 = dekoduj(z_bom, bufor);
  EXPECT_EQ(utf8.tekst.data(), z_bom.data() + 3);
  EXPECT_EQ(utf8.tekst, "a;b");
  EXPECT_TRUE(bufor.empty());
  const std::string cp1250 =
      "\xA3\xF3"
      "d\x9F";
  const Zdekodowany strona = dekoduj(cp1250, bufor);
  EXPECT_EQ(strona.tekst.data(), bufor.data());
  EXPECT_EQ(strona.tekst, "Łódź");
}

}  // namespace
}  // namespace wira::readers

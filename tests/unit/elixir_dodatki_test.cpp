// What an Elixir-0 order adds to its transfer: the payee's address and the order date.
#include "readers/elixir_dodatki.h"

#include <gtest/gtest.h>

#include <string>

#include "support/odczyt.h"

namespace wira::readers {
namespace {

// Feeds Elixir orders to the reader and checks the address and order date it attaches to each
// transfer. The zlecenie helper builds a full row in which only field 2 and the payee in field 9
// change, and one shorter row is written by hand to stand for a damaged order. All rows go through
// a single read, so results are matched by position.
std::string zlecenie(const std::string& data, const std::string& odbiorca) {
  return "110," + data +
         ",2460000,10101010,0,\"74000000000000000000000001\",\"38101010100000001234567890\","
         "\"NASZA FIRMA SP. Z O.O.|UL. DŁUGA 1|00-001 WARSZAWA\",\"" +
         odbiorca + "\",0,10101010,\"FV 1\",\"\",\"\",\"51\"\r\n";
}

TEST(DodatkiElixir, AddressIsWhatTheNameLeftOfField9AndTheDateIsField2) {
  const auto p =
      test::przelewy_elixir(zlecenie("20261220", "ABC SP. Z O.O.|UL. KRÓTKA 2| |00-950 WARSZAWA") +
                            zlecenie("20261221", "PIEKARNIA|POD LIPĄ|UL. ŚWIĘTOJAŃSKA 3|81-372 GDYNIA") +
                            zlecenie("2026-12-22", "|SAMA NAZWA|") + zlecenie("", "ABC|UL. KRÓTKA 2") +
                            "110,20261220,100,10101010,0,1,2,3\r\n");  // damaged: nothing added
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].dodatki.adres, "UL. KRÓTKA 2, 00-950 WARSZAWA");
  EXPECT_EQ(p[0].dodatki.data_zlecenia, "2026-12-20");
  EXPECT_EQ(p[1].nazwa, "PIEKARNIA POD LIPĄ");
  EXPECT_EQ(p[1].dodatki.adres, "UL. ŚWIĘTOJAŃSKA 3, 81-372 GDYNIA");  // the second segment is in the name
  EXPECT_EQ(p[1].dodatki.data_zlecenia, "2026-12-21");
  // Empty segments around the only name leave nothing over for an address.
  EXPECT_EQ(p[2].dodatki.adres, "");
  EXPECT_EQ(p[2].dodatki.data_zlecenia, "2026-12-22");
  EXPECT_EQ(p[3].dodatki.adres, "UL. KRÓTKA 2");
  // A missing date does not cost the transfer its address.
  EXPECT_EQ(p[3].dodatki.data_zlecenia, "");
  EXPECT_EQ(p[4].nazwa, "(uszkodzony wiersz)");
  EXPECT_EQ(p[4].dodatki.adres, "");
  EXPECT_EQ(p[4].dodatki.data_zlecenia, "");
}

}  // namespace
}  // namespace wira::readers

// SHA-512 on both platforms' implementations against the standard's vectors,
// the streamed and the 128-byte paths against the one-shot one, and hex.
#include "plik_plaski/sha512.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wira::plik_plaski {
namespace {

std::string skrot(const std::string& dane) {
  Skrot s;
  sha512(dane.data(), dane.size(), s.data());
  return do_hex(s);
}

TEST(Sha512, MatchesTheStandardsVectors) {
  EXPECT_EQ(skrot(""),
            "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
            "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
  EXPECT_EQ(skrot("abc"),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

// Pieces of any size, across the 128-byte block boundary, give the same digest.
TEST(Sha512, StreamedPiecesGiveTheDigestOfTheWhole) {
  std::string dane;
  for (int i = 0; i < 1000; ++i) dane += static_cast<char>(i * 7);
  for (const std::size_t kawalek : {std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{333}}) {
    Sha512Strumien s;
    for (std::size_t od = 0; od < dane.size(); od += kawalek)
      s.dodaj(dane.data() + od, std::min(kawalek, dane.size() - od));
    EXPECT_EQ(do_hex(s.koniec()), skrot(dane)) << kawalek;
  }
}

TEST(Sha512, TheBlockPathEqualsTheGeneralOne) {
  std::uint8_t blok[128];
  for (int i = 0; i < 128; ++i) blok[i] = static_cast<std::uint8_t>(255 - i);
  Skrot s;
  sha512_128(blok, s.data());
  EXPECT_EQ(do_hex(s), skrot(std::string(reinterpret_cast<const char*>(blok), sizeof blok)));
}

TEST(Sha512, HexRoundTripsAndRejectsUpperCase) {
  const std::string hex = "00ff10ab";
  std::uint8_t b[4];
  ASSERT_TRUE(z_hex(hex, b));
  EXPECT_EQ(b[1], 0xff);
  char z_powrotem[8];
  do_hex(b, 4, z_powrotem);
  EXPECT_EQ(std::string(z_powrotem, 8), hex);
  for (const char* zly : {"00FF10ab", "00ff10ag", "00ff10a"}) EXPECT_FALSE(z_hex(zly, b)) << zly;
}

}  // namespace
}  // namespace wira::plik_plaski

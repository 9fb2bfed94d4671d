// Tax numbers: the checksum, and the NIP a written identifier stands for.
#include "rules/nip.h"

#include <gtest/gtest.h>

namespace wira {
namespace {

TEST(Nip, Checksum) {
  for (const char* dobry : {"1234563218", "5250001121", "7777777777", "9999999999"})
    EXPECT_TRUE(nip_poprawny(dobry));
  for (const char* zly :
       {"1234563217", "0000000030", "0000000031", "123456321", "12345632180", "123456321a", ""})
    EXPECT_FALSE(nip_poprawny(zly)) << zly;
  EXPECT_EQ(nip_z_identyfikatora(" PL 525-000-11-21 "), "5250001121");
  EXPECT_EQ(nip_z_identyfikatora("PLPL5250001121"), "");                    // one prefix only
  EXPECT_EQ(nip_z_identyfikatora("525\u00a0000\u00a01121"), "5250001121");  // whitespace of the text rules
  EXPECT_EQ(nip_z_identyfikatora("525–000–11–21"), "");                     // an en dash is not a dash here
}

}  // namespace
}  // namespace wira

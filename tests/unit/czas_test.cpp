// Local time as text: the zone's offset and summer time applied, the form fixed.
#include "engine/czas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace wira {
namespace {

#ifndef _WIN32
// Sets TZ for one test and puts the old value back.
class Strefa {
 public:
  explicit Strefa(const char* tz) {
    if (const char* stara = std::getenv("TZ")) stara_ = stara;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Strefa() {
    if (stara_) {
      setenv("TZ", stara_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  Strefa(const Strefa&) = delete;
  Strefa& operator=(const Strefa&) = delete;

 private:
  std::optional<std::string> stara_;
};
#endif

TEST(CzasLokalny, OffsetAndSummerTimeOfTheZone) {
#ifdef _WIN32
  GTEST_SKIP() << "TZ strings are POSIX";
#else
  const Strefa polska("CET-1CEST,M3.5.0,M10.5.0/3");  // a rule, no zone database needed
  EXPECT_EQ(czas_lokalny(0), "1970-01-01T01:00:00");
  EXPECT_EQ(czas_lokalny(1782900000), "2026-07-01T12:00:00");  // 10:00 UTC, summer time
  EXPECT_EQ(czas_lokalny(1797895805), "2026-12-22T00:30:05");  // the next day locally
#endif
}

TEST(CzasLokalny, TodayIsTheDatePartOfNow) {
  const std::string dzisiaj = dzisiaj_lokalnie(), teraz = teraz_lokalnie();
  ASSERT_EQ(teraz.size(), 19u) << teraz;
  ASSERT_EQ(dzisiaj.size(), 10u) << dzisiaj;
  // Both read the clock; only a midnight between them could part them.
  EXPECT_TRUE(teraz.substr(0, 10) == dzisiaj || teraz.substr(11) == "00:00:00") << dzisiaj << " " << teraz;
  EXPECT_EQ(teraz[10], 'T');
}

}  // namespace
}  // namespace wira

// Day indexes written straight through the index writer, for tests of the
// checks that need a few chosen hashes and masks (no JSON, no import).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wira::test {

struct DzienIndeksu {
  std::string data = "20240725";  // YYYYMMDD
  int rundy = 5000;
  std::vector<std::string> czynni;  // lower-case hex hashes, in any order
  std::vector<std::string> maski;
};

// Writes the day as <katalog>/YYYYMMDD.idx (the directory made when missing).
void zapisz_indeks(const DzienIndeksu& d, const std::filesystem::path& katalog);

}  // namespace wira::test

// Temporary directories under the system's temp folder.
#include "support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>

namespace wira::test {

// create_directory fails on a name that exists, so a fresh name is ours alone.
KatalogTymczasowy::KatalogTymczasowy() {
  std::random_device zrodlo;
  for (int proba = 0; proba < 100; ++proba) {
    const auto kandydat = std::filesystem::temp_directory_path() / ("wira-test-" + std::to_string(zrodlo()));
    std::error_code ec;
    if (std::filesystem::create_directory(kandydat, ec)) {
      sciezka_ = kandydat;
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be created");
}

KatalogTymczasowy::~KatalogTymczasowy() {
  std::error_code ec;
  std::filesystem::remove_all(sciezka_, ec);
}

}  // namespace wira::test

// Temporary directories under the system's temp folder.
#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace wira::test {

KatalogTymczasowy::KatalogTymczasowy() {
  std::string wzor = (std::filesystem::temp_directory_path() / "wira-test-XXXXXX").string();
  if (!mkdtemp(wzor.data())) throw std::runtime_error("mkdtemp failed");
  sciezka_ = wzor;
}

KatalogTymczasowy::~KatalogTymczasowy() {
  std::error_code ec;
  std::filesystem::remove_all(sciezka_, ec);
}

}  // namespace wira::test

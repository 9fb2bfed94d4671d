// A temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>

namespace wira::test {

class KatalogTymczasowy {
 public:
  KatalogTymczasowy();
  ~KatalogTymczasowy();
  KatalogTymczasowy(const KatalogTymczasowy&) = delete;
  KatalogTymczasowy& operator=(const KatalogTymczasowy&) = delete;

  const std::filesystem::path& sciezka() const { return sciezka_; }

 private:
  std::filesystem::path sciezka_;
};

}  // namespace wira::test

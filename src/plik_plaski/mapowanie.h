// The platform's file calls the flat file needs: a whole file mapped read-only
// into memory (mmap on Linux, a file mapping on Windows), and fopen with a
// path in any script. Thread-safe for reading once constructed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace wira::plik_plaski {

// std::fopen of a path, Unicode on Windows too; nullptr when it fails.
std::FILE* otworz_plik(const std::filesystem::path& sciezka, const char* tryb);

class MapowanyPlik {
 public:
  // Throws std::runtime_error when the file cannot be opened or mapped.
  explicit MapowanyPlik(const std::filesystem::path& sciezka);
  ~MapowanyPlik();
  MapowanyPlik(const MapowanyPlik&) = delete;
  MapowanyPlik& operator=(const MapowanyPlik&) = delete;

  const std::uint8_t* dane() const { return dane_; }
  std::size_t rozmiar() const { return rozmiar_; }

 private:
  const std::uint8_t* dane_ = nullptr;
  std::size_t rozmiar_ = 0;
  [[maybe_unused]] void* uchwyt_ = nullptr;  // the mapping object on Windows
};

}  // namespace wira::plik_plaski

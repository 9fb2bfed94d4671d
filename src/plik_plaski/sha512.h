// SHA-512 for the flat file: one-shot digests for the hash chains and a
// streaming digest for whole files. OpenSSL's libcrypto on Linux, CNG (bcrypt)
// on Windows. Thread-safe: no shared state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wira::plik_plaski {

using Skrot = std::array<std::uint8_t, 64>;

// SHA-512 of `n` bytes at `dane`.
void sha512(const void* dane, std::size_t n, std::uint8_t* wynik);

// SHA-512 of exactly 128 bytes: the chain's every round after the first, kept
// apart so that the implementation can skip the general path.
void sha512_128(const std::uint8_t* blok, std::uint8_t* wynik);

// A digest of bytes given piece by piece (a file as it streams past).
class Sha512Strumien {
 public:
  Sha512Strumien();
  ~Sha512Strumien();
  Sha512Strumien(const Sha512Strumien&) = delete;
  Sha512Strumien& operator=(const Sha512Strumien&) = delete;

  void dodaj(const void* dane, std::size_t n);
  // The digest of everything given; call once.
  Skrot koniec();

 private:
  struct Stan;
  std::unique_ptr<Stan> stan_;
};

// Lower-case hexadecimal of `n` bytes, 2n characters written at `cel`.
void do_hex(const std::uint8_t* bajty, std::size_t n, char* cel);
std::string do_hex(const Skrot& s);

// 2n lower-case hexadecimal characters into n bytes; false when any character
// is not 0-9 or a-f.
bool z_hex(std::string_view hex, std::uint8_t* cel);

}  // namespace wira::plik_plaski

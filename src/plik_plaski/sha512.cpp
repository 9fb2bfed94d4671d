// SHA-512 over libcrypto (Linux) or CNG (Windows), and the hex codec the chains use.
#include "plik_plaski/sha512.h"

#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <bcrypt.h>
#else
// SHA512_Transform is the one call that hashes a fixed 128-byte block without
// the update/final bookkeeping; it is deprecated in OpenSSL 3 but kept, and the
// chain's rounds are all such blocks.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>
#endif

namespace wira::plik_plaski {
namespace {

struct TablicaHex {
  char pary[256][2];
  std::int8_t wartosci[256];
  constexpr TablicaHex() : pary{}, wartosci{} {
    constexpr char CYFRY[] = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      pary[i][0] = CYFRY[i >> 4];
      pary[i][1] = CYFRY[i & 15];
      wartosci[i] = -1;
    }
    for (int i = 0; i < 16; ++i) wartosci[static_cast<unsigned char>(CYFRY[i])] = static_cast<std::int8_t>(i);
  }
};
constexpr TablicaHex HEX;

}  // namespace

void do_hex(const std::uint8_t* bajty, std::size_t n, char* cel) {
  for (std::size_t i = 0; i < n; ++i) std::memcpy(cel + 2 * i, HEX.pary[bajty[i]], 2);
}

std::string do_hex(const Skrot& s) {
  std::string wynik(2 * s.size(), '\0');
  do_hex(s.data(), s.size(), wynik.data());
  return wynik;
}

bool z_hex(std::string_view hex, std::uint8_t* cel) {
  int zle = 0;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int a = HEX.wartosci[static_cast<unsigned char>(hex[i])];
    const int b = HEX.wartosci[static_cast<unsigned char>(hex[i + 1])];
    zle |= a | b;  // -1 anywhere sets the sign bit
    cel[i / 2] = static_cast<std::uint8_t>((a << 4) | (b & 15));
  }
  return zle >= 0 && hex.size() % 2 == 0;
}

#ifdef _WIN32

namespace {

BCRYPT_ALG_HANDLE algorytm() {
  static BCRYPT_ALG_HANDLE uchwyt = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    if (BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA512_ALGORITHM, nullptr, 0) != 0)
      throw std::runtime_error("SHA-512 niedostepne (BCryptOpenAlgorithmProvider)");
    return h;
  }();
  return uchwyt;
}

}  // namespace

void sha512(const void* dane, std::size_t n, std::uint8_t* wynik) {
  BCryptHash(algorytm(), nullptr, 0, static_cast<PUCHAR>(const_cast<void*>(dane)), static_cast<ULONG>(n),
             wynik, 64);
}

void sha512_128(const std::uint8_t* blok, std::uint8_t* wynik) { sha512(blok, 128, wynik); }

struct Sha512Strumien::Stan {
  BCRYPT_HASH_HANDLE h = nullptr;
};

Sha512Strumien::Sha512Strumien() : stan_(std::make_unique<Stan>()) {
  if (BCryptCreateHash(algorytm(), &stan_->h, nullptr, 0, nullptr, 0, 0) != 0)
    throw std::runtime_error("SHA-512 niedostepne (BCryptCreateHash)");
}

Sha512Strumien::~Sha512Strumien() {
  if (stan_->h) BCryptDestroyHash(stan_->h);
}

void Sha512Strumien::dodaj(const void* dane, std::size_t n) {
  BCryptHashData(stan_->h, static_cast<PUCHAR>(const_cast<void*>(dane)), static_cast<ULONG>(n), 0);
}

Skrot Sha512Strumien::koniec() {
  Skrot s{};
  BCryptFinishHash(stan_->h, s.data(), 64, 0);
  return s;
}

#else

namespace {

// The second block of a 128-byte message: the 0x80 marker, zeros, and the
// length, 1024 bits, big-endian in the last 16 bytes.
constexpr std::array<std::uint8_t, 128> DOPELNIENIE_128 = [] {
  std::array<std::uint8_t, 128> b{};
  b[0] = 0x80;
  b[126] = 0x04;
  return b;
}();

}  // namespace

void sha512(const void* dane, std::size_t n, std::uint8_t* wynik) {
  SHA512(static_cast<const unsigned char*>(dane), n, wynik);
}

void sha512_128(const std::uint8_t* blok, std::uint8_t* wynik) {
  SHA512_CTX k;
  SHA512_Init(&k);
  SHA512_Transform(&k, blok);
  SHA512_Transform(&k, DOPELNIENIE_128.data());
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t h = k.h[i];
    for (int j = 0; j < 8; ++j) wynik[8 * i + j] = static_cast<std::uint8_t>(h >> (56 - 8 * j));
  }
}

struct Sha512Strumien::Stan {
  EVP_MD_CTX* k = nullptr;
};

Sha512Strumien::Sha512Strumien() : stan_(std::make_unique<Stan>()) {
  stan_->k = EVP_MD_CTX_new();
  if (!stan_->k || EVP_DigestInit_ex(stan_->k, EVP_sha512(), nullptr) != 1)
    throw std::runtime_error("SHA-512 niedostepne (EVP_DigestInit_ex)");
}

Sha512Strumien::~Sha512Strumien() { EVP_MD_CTX_free(stan_->k); }

void Sha512Strumien::dodaj(const void* dane, std::size_t n) { EVP_DigestUpdate(stan_->k, dane, n); }

Skrot Sha512Strumien::koniec() {
  Skrot s{};
  unsigned int dlugosc = 0;
  EVP_DigestFinal_ex(stan_->k, s.data(), &dlugosc);
  return s;
}

#endif

}  // namespace wira::plik_plaski

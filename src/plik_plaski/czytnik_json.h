// The day file's JSON read as a stream (never whole): the header, the two
// sorted hash lists and the masks go straight into an index writer, and the
// bytes are hashed on the way. Memory stays flat whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "limity.h"
#include "plik_plaski/pisarz_indeksu.h"
#include "plik_plaski/sha512.h"

namespace wira::plik_plaski {

// Fills up to `n` bytes at `bufor`; 0 at the end. Throws on a read failure.
using ZrodloBajtow = std::function<std::size_t(char* bufor, std::size_t n)>;
// Bytes read so far.
using PostepCzytania = std::function<void(std::uint64_t bajty)>;

struct OpisDnia {
  std::string data;  // YYYYMMDD from dataGenerowaniaDanych
  int rundy = 0;     // liczbaTransformacji
  Skrot sha512{};    // of the JSON's bytes
};

// How much one day file may hold; the defaults are the limits in src/limity.h.
struct GraniceDnia {
  std::uint64_t bajty = MAX_JSON_PLIKU_PLASKIEGO;  // of the JSON as read
  std::uint64_t skroty = MAX_SKROTOW_DNIA;         // both lists together
};

// Reads the whole JSON from `zrodlo` into `pisarz` (not finished: the caller
// calls zakoncz). Throws std::runtime_error with a text for the user when the
// JSON is damaged or cut off, the header is missing or wrong (a day that is no
// calendar date, rounds outside MIN_RUND..MAX_RUND), a hash is not 128
// lower-case hex characters, a list is out of order, a mask is malformed, or a
// limit is passed (the bytes and hashes of `granice`, MAX_MASEK_BANKU,
// MAX_MASEK_DNIA); the source is then read no further.
OpisDnia czytaj_plik_dnia(const ZrodloBajtow& zrodlo, PisarzIndeksu& pisarz, const PostepCzytania& postep,
                          const GraniceDnia& granice = {});

}  // namespace wira::plik_plaski

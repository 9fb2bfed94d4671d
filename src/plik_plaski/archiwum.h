// The day's .7z archive read as a stream: its YYYYMMDD.json handed to a reader
// entry by entry, its .sha512sum kept. libarchive on Linux; on Windows an
// installed 7-Zip (7z.exe) unpacks to a pipe, and without one the user is told
// to install it or to import the unpacked .json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "plik_plaski/czytnik_json.h"

namespace wira::plik_plaski {

struct ZawartoscArchiwum {
  std::string nazwa_json;                // the member read, e.g. "20261221.json"
  std::optional<std::string> sha512sum;  // the digest of the .sha512sum member, lower-case hex
};

// Calls `na_json` once with a source over the first member whose name ends in
// ".json", its name and its size (each empty or 0 when unknown, as through
// 7-Zip), then reads the rest of the archive for the .sha512sum member. Throws std::runtime_error when the
// file is not a readable archive, holds no .json, or its .sha512sum is malformed.
ZawartoscArchiwum czytaj_archiwum(
    const std::filesystem::path& plik,
    const std::function<void(const ZrodloBajtow& zrodlo, const std::string& nazwa, std::uint64_t rozmiar)>&
        na_json);

// The digest in a sha512sum line ("<128 hex>  name"), lower-cased; nullopt when
// the text does not start with 128 hexadecimal digits.
std::optional<std::string> skrot_z_sha512sum(std::string_view tekst);

}  // namespace wira::plik_plaski

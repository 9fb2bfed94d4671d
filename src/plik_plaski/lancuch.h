// The flat file's hash of a NIP–account pair: s = date + NIP + account, then
// `rundy` times s = lowercase_hex(SHA-512(s)).
#pragma once

#include <string_view>

#include "plik_plaski/sha512.h"

namespace wira::plik_plaski {

// The final s as 64 binary bytes (the last digest; its hex is the list entry).
// `data` is "YYYYMMDD"; `konto` is empty for an entry of a NIP alone.
// `rundy` is at least 1.
Skrot skrot_pary(std::string_view data, std::string_view nip, std::string_view konto, int rundy);

}  // namespace wira::plik_plaski

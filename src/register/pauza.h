// The register's pacing: how long apart its requests start, and real waiting.
#pragma once

namespace wira {

// Seconds between the starts of two live register requests.
inline constexpr double PAUZA_S = 0.5;

// Real waiting, in seconds.
void spij(double sekundy);

}  // namespace wira

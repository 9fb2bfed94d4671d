// Real waiting, in seconds, for the pauses between register requests.
#pragma once

namespace wira {

void spij(double sekundy);

}  // namespace wira

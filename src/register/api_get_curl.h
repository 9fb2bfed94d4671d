// What only the libcurl transport knows: which of its result codes mean that a
// request never reached the server.
#pragma once

namespace wira {

// Whether a libcurl result code means the request never reached the server:
// name resolution, connecting, TLS set-up or certificate checks, sending, or a
// time-out before the TLS connection was up.
bool niedostarczone(int kod_curl, bool polaczenie_gotowe);

}  // namespace wira

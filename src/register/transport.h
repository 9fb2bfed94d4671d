// The platform's HTTPS transport under api_get: one GET, one connection, the
// reply of that one request (a redirect is reported, not followed). libcurl on
// Linux (api_get_curl.cpp), WinHTTP on Windows (api_get_winhttp.cpp).
#pragma once

#include <string>

#include "register/api_get.h"
#include "wynik.h"

namespace wira {

// The reply of one request.
struct Odebrane {
  long status = 0;
  std::string body;
  std::string przekierowanie;  // absolute Location, when the reply has one
  // Why the body could not be read whole (cut off, too large, a time-out), with
  // `body` then empty; empty when it was read. The status still stands.
  std::string blad_ciala;
};

// Sends GET `url` (ASCII, https) with exactly the Host, Accept and User-Agent
// headers over a fresh connection, certificate and host name verified, within
// the limits of `u`. The reply once its status came (its body may have failed),
// or the final error text when none came: a request that never reached the
// server gets "brak polaczenia z <host> (<reason>)", other failures their own
// text. Thread-safe; blocks for the request.
Wynik<Odebrane> wyslij_get(const std::string& url, const UstawieniaApi& u);

// The scheme (lower case) and host of an absolute URL; both empty when it
// cannot be parsed.
struct CzesciUrl {
  std::string schemat;
  std::string host;
};
CzesciUrl rozloz_url(const std::string& url);

}  // namespace wira

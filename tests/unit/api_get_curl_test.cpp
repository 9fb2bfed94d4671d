// Which libcurl result codes mean that a request never reached the server.
#include "register/api_get_curl.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace wira {
namespace {

// A time-out is the one code listed with both values of polaczono: without a connection it counts
// as undelivered, with one it does not, since the server may already hold the request. A send
// error counts as undelivered even after connecting.
TEST(ApiGetCurl, WhichCurlFailuresMeanUndelivered) {
  const struct {
    CURLcode kod;
    bool polaczono;
    bool niedostarczone;
  } przypadki[] = {
      {CURLE_COULDNT_RESOLVE_HOST, false, true},
      {CURLE_COULDNT_RESOLVE_PROXY, false, true},
      {CURLE_COULDNT_CONNECT, false, true},
      {CURLE_OPERATION_TIMEDOUT, false, true},
      {CURLE_OPERATION_TIMEDOUT, true, false},
      {CURLE_SSL_CONNECT_ERROR, false, true},
      {CURLE_PEER_FAILED_VERIFICATION, false, true},
      {CURLE_SSL_CACERT_BADFILE, false, true},
      {CURLE_SEND_ERROR, true, true},
      {CURLE_RECV_ERROR, true, false},
      {CURLE_GOT_NOTHING, true, false},
      {CURLE_PARTIAL_FILE, true, false},
      {CURLE_WEIRD_SERVER_REPLY, true, false},
      {CURLE_UNSUPPORTED_PROTOCOL, false, false},
      {CURLE_URL_MALFORMAT, false, false},
  };
  // The message prints polaczono beside curl's text, which alone would not tell the two time-out
  // rows apart.
  for (const auto& p : przypadki)
    EXPECT_EQ(niedostarczone(p.kod, p.polaczono), p.niedostarczone)
        << curl_easy_strerror(p.kod) << " " << p.polaczono;
}

}  // namespace
}  // namespace wira

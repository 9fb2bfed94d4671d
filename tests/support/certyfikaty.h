// Test certificates made at run time with OpenSSL: two CAs, each signing one
// server certificate for 127.0.0.1 and localhost. Generated once per process.
#pragma once

#include <string>

namespace wira::test {

struct ZestawCertyfikatow {
  std::string ca_pem;      // the CA's certificate
  std::string cert_pem;    // the server's certificate, signed by that CA
  std::string klucz_pem;   // the server's private key
  std::string plik_ca;     // a file holding ca_pem
};

// Signed by the CA that tests trust.
const ZestawCertyfikatow& certyfikaty_zaufane();
// Signed by a CA that nobody trusts.
const ZestawCertyfikatow& certyfikaty_nieznanego_ca();

}  // namespace wira::test

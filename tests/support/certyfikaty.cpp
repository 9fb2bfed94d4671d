// Test certificates: EC P-256 keys, a self-signed CA and a server certificate
// with subjectAltName IP:127.0.0.1 and DNS:localhost, all in memory.
#include "support/certyfikaty.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "support/temp_dir.h"

namespace wira::test {
namespace {

using Klucz = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void wymagaj(bool ok, const char* co) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + co);
}

Klucz nowy_klucz() {
  Klucz k(EVP_EC_gen("P-256"), EVP_PKEY_free);
  wymagaj(k != nullptr, "EVP_EC_gen");
  return k;
}

void dodaj_rozszerzenie(X509* cert, X509* wystawca, int nid, const char* wartosc) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, wystawca, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wartosc);
  wymagaj(ext != nullptr, "X509V3_EXT_conf_nid");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert nowy_cert(EVP_PKEY* klucz, const char* nazwa, long numer) {
  Cert c(X509_new(), X509_free);
  X509_set_version(c.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.get()), numer);
  X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
  X509_set_pubkey(c.get(), klucz);
  X509_NAME* n = X509_get_subject_name(c.get());
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nazwa), -1, -1, 0);
  return c;
}

std::string pem(X509* c) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, c);
  char* dane = nullptr;
  long n = BIO_get_mem_data(b, &dane);
  std::string wynik(dane, static_cast<std::size_t>(n));
  BIO_free(b);
  return wynik;
}

std::string pem(EVP_PKEY* k) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  char* dane = nullptr;
  long n = BIO_get_mem_data(b, &dane);
  std::string wynik(dane, static_cast<std::size_t>(n));
  BIO_free(b);
  return wynik;
}

KatalogTymczasowy& katalog() {
  static KatalogTymczasowy k;
  return k;
}

ZestawCertyfikatow wygeneruj(const char* nazwa_ca, long numer, const char* plik) {
  Klucz klucz_ca = nowy_klucz();
  Cert ca = nowy_cert(klucz_ca.get(), nazwa_ca, numer);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  dodaj_rozszerzenie(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  dodaj_rozszerzenie(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  dodaj_rozszerzenie(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  wymagaj(X509_sign(ca.get(), klucz_ca.get(), EVP_sha256()) > 0, "X509_sign CA");

  Klucz klucz = nowy_klucz();
  Cert cert = nowy_cert(klucz.get(), "127.0.0.1", numer + 1);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
  dodaj_rozszerzenie(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  dodaj_rozszerzenie(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  dodaj_rozszerzenie(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  dodaj_rozszerzenie(cert.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  dodaj_rozszerzenie(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  wymagaj(X509_sign(cert.get(), klucz_ca.get(), EVP_sha256()) > 0, "X509_sign server");

  ZestawCertyfikatow z{pem(ca.get()), pem(cert.get()), pem(klucz.get()), (katalog().sciezka() / plik).string()};
  std::ofstream(z.plik_ca, std::ios::binary) << z.ca_pem;
  return z;
}

}  // namespace

const ZestawCertyfikatow& certyfikaty_zaufane() {
  static const ZestawCertyfikatow z = wygeneruj("WIRA Test CA", 1000, "ca.pem");
  return z;
}

const ZestawCertyfikatow& certyfikaty_nieznanego_ca() {
  static const ZestawCertyfikatow z = wygeneruj("Unknown Test CA", 2000, "unknown-ca.pem");
  return z;
}

}  // namespace wira::test

// A test tool run under Wine: adds the certificate in a PEM file to the machine's
// trusted root store of the Wine prefix, where WinHTTP looks for it.
// Usage: wira-dodaj-ca.exe C:\path\ca.pem
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream plik(argv[1], std::ios::binary);
  const std::string pem((std::istreambuf_iterator<char>(plik)), std::istreambuf_iterator<char>());
  DWORD rozmiar = 0;
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &rozmiar, nullptr, nullptr))
    return 3;
  std::vector<BYTE> der(rozmiar);
  CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &rozmiar, nullptr, nullptr);
  HCERTSTORE magazyn =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!magazyn) return 4;
  const BOOL ok = CertAddEncodedCertificateToStore(magazyn, X509_ASN_ENCODING, der.data(), rozmiar,
                                                   CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertCloseStore(magazyn, 0);
  return ok ? 0 : 5;
}

// The real program in live mode against the fake register, and a job client
// for it once it has started: the set-up the live integration tests share.
#pragma once

#include <memory>

#include "support/fake_register.h"
#include "support/klient_zadan.h"
#include "support/program.h"

namespace wira::test {

// Live mode, asking `rejestr` (WIRA_API_URL) and trusting its CA (SSL_CERT_FILE).
UstawieniaProgramu ustawienia_na_zywo(const FalszywyRejestr& rejestr);

// Starts `program` and gives a job client for its port; nullptr when it did not
// start (the test has then failed already).
std::unique_ptr<KlientZadan> uruchom_z_klientem(Program& program);

}  // namespace wira::test

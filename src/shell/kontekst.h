// The context of the running program: built once at start-up and passed to the
// handler, the server, the routes and the jobs, instead of globals they read.
// Tests build their own.
#pragma once

#include <atomic>
#include <filesystem>

#include "register/operacje.h"
#include "shell/tabela_zadan.h"
#include "shell/zadania.h"
#include "srodowisko.h"

namespace wira::shell {

class PamiecProcesu;

struct Kontekst {
  std::filesystem::path katalog = {};       // the program directory: index.html and assets/
  std::filesystem::path katalog_dane = {};  // the data directory: start log, flat file, history
  unsigned short port = 0;                  // the port the server listens on
  bool demo = false;                        // the register is the built-in demo table
  // Wall-clock time of the last GET or POST request, in seconds: written by
  // connection threads, read by the watchdog; each access is one atomic step.
  std::atomic<double>& ostatni_ping;
  TabelaZadan& zadania;
  // The history and the save states; nullptr: nothing is kept and the history is empty.
  PamiecProcesu* pamiec = nullptr;
  // What a finished job's document is given to; empty: nothing is done.
  ZapisWyniku po_wyniku = {};
  // The register operations the verification jobs run with.
  const OperacjeRejestru& rejestr;
  // The environment read at start-up; the parts given from here take what they need.
  Srodowisko srodowisko = {};
};

}  // namespace wira::shell

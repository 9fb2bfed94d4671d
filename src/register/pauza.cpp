// Real waiting for the register pauses.
#include "register/pauza.h"

#include <chrono>
#include <thread>

namespace wira {

void spij(double sekundy) {
  if (sekundy > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sekundy));
}

}  // namespace wira

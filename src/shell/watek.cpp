// Detached threads that wait at a gate until they are detached.
#include "shell/watek.h"

#include <future>
#include <thread>
#include <utility>

namespace wira::shell {

void uruchom_w_tle(std::function<void()> praca) {
  std::promise<void> odlaczony;
  std::thread watek([brama = odlaczony.get_future(), praca = std::move(praca)]() mutable {
    brama.wait();
    praca();
  });
  watek.detach();
  odlaczony.set_value();
}

}  // namespace wira::shell

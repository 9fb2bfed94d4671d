// Threads that run on their own, started so that no thread can end before it
// is detached. mingw-w64's winpthreads recycles the record of a thread that is
// detached after it has ended while that thread still uses the record on its
// way out; the next thread created may then get a cleared record and never run
// its function, or two threads share one record. Same source on every platform.
#pragma once

#include <functional>

namespace wira::shell {

// Runs `praca` on a new detached thread. Throws (std::system_error) when no
// thread can be started, and `praca` is then not run. `praca` must not throw.
void uruchom_w_tle(std::function<void()> praca);

}  // namespace wira::shell

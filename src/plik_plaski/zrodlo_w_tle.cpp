// The read-ahead: the background thread fills chunks, the reader drains them.
#include "plik_plaski/zrodlo_w_tle.h"

#include <cstring>

namespace wira::plik_plaski {
namespace {

// The background thread fills each chunk without holding the lock and queues it under mutex_. The
// reader moves the front chunk into biezacy_ and copies from it unlocked, since the background
// thread never touches biezacy_ or pozycja_. Both sides wait on the one condition variable.
constexpr std::size_t KAWALEK = std::size_t{4} << 20;
constexpr std::size_t MAKS_KAWALKOW = 4;

}  // namespace

ZrodloWTle::ZrodloWTle(ZrodloBajtow zrodlo) : zrodlo_(std::move(zrodlo)), watek_([this] { pracuj(); }) {}

ZrodloWTle::~ZrodloWTle() {
  {
    std::lock_guard blokada(mutex_);
    stop_ = true;
  }
  sygnal_.notify_all();
  watek_.join();
}

void ZrodloWTle::pracuj() {
  try {
    for (;;) {
      std::string kawalek(KAWALEK, '\0');
      std::size_t ile = 0;
      while (ile < kawalek.size()) {
        const std::size_t n = zrodlo_(kawalek.data() + ile, kawalek.size() - ile);
        if (n == 0) break;
        ile += n;
      }
      kawalek.resize(ile);
      std::unique_lock blokada(mutex_);
      // A finished chunk waits here while the queue is full, so at most six exist: four queued,
      // this one and the reader's, 6 × 4 MiB = 24 MiB.
      sygnal_.wait(blokada, [this] { return stop_ || kolejka_.size() < MAKS_KAWALKOW; });
      if (stop_) return;
      if (ile == 0) {
        koniec_ = true;
        sygnal_.notify_all();
        return;
      }
      // A short last chunk is queued too; the end is noticed on the next pass, which calls the
      // source again and gets 0 bytes.
      kolejka_.push_back(std::move(kawalek));
      sygnal_.notify_all();
    }
  } catch (...) {
    std::lock_guard blokada(mutex_);
    blad_ = std::current_exception();
    koniec_ = true;
    sygnal_.notify_all();
  }
}

std::size_t ZrodloWTle::czytaj(char* bufor, std::size_t n) {
  if (pozycja_ == biezacy_.size()) {
    std::unique_lock blokada(mutex_);
    sygnal_.wait(blokada, [this] { return koniec_ || !kolejka_.empty(); });
    // Chunks queued before the end or a failure are delivered first; blad_ stays set, so later
    // calls throw again.
    if (kolejka_.empty()) {
      if (blad_) std::rethrow_exception(blad_);
      return 0;
    }
    biezacy_ = std::move(kolejka_.front());
    kolejka_.pop_front();
    pozycja_ = 0;
    sygnal_.notify_all();
  }
  const std::size_t ile = std::min(n, biezacy_.size() - pozycja_);
  std::memcpy(bufor, biezacy_.data() + pozycja_, ile);
  pozycja_ += ile;
  return ile;
}

}  // namespace wira::plik_plaski

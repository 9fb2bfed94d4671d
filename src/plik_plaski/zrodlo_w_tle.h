// A byte source read ahead on a thread of its own, so that unpacking the
// archive and reading its JSON run side by side. Memory stays bounded: a few
// chunks wait at most. One reader thread; the source is used only by the
// background thread while this object lives.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "plik_plaski/czytnik_json.h"

namespace wira::plik_plaski {

class ZrodloWTle {
 public:
  explicit ZrodloWTle(ZrodloBajtow zrodlo);
  // Stops the background thread (it ends after its current read) and joins it.
  ~ZrodloWTle();
  ZrodloWTle(const ZrodloWTle&) = delete;
  ZrodloWTle& operator=(const ZrodloWTle&) = delete;

  // Like ZrodloBajtow: up to `n` bytes, 0 at the end; rethrows the source's failure.
  std::size_t czytaj(char* bufor, std::size_t n);

 private:
  void pracuj();

  ZrodloBajtow zrodlo_;
  std::mutex mutex_;
  std::condition_variable sygnal_;
  std::deque<std::string> kolejka_;
  bool koniec_ = false;  // the source is exhausted (or failed)
  bool stop_ = false;    // the reader has gone
  std::exception_ptr blad_;
  std::string biezacy_;
  std::size_t pozycja_ = 0;
  std::thread watek_;  // last: starts once everything above is built
};

}  // namespace wira::plik_plaski

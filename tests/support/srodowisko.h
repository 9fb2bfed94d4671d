// Setting an environment variable for the length of a test.
#pragma once

#include <optional>
#include <string>

namespace wira::test {

// Sets an environment variable for the life of the object and restores it afterwards.
class ZmiennaSrodowiska {
 public:
  ZmiennaSrodowiska(std::string nazwa, const std::optional<std::string>& wartosc);
  ~ZmiennaSrodowiska();
  ZmiennaSrodowiska(const ZmiennaSrodowiska&) = delete;
  ZmiennaSrodowiska& operator=(const ZmiennaSrodowiska&) = delete;

 private:
  std::string nazwa_;
  std::optional<std::string> poprzednia_;
};

}  // namespace wira::test

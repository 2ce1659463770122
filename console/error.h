// The one failure the layers above report: a run-time error carrying the
// system's error number (53 file not found, 62 read past end, 63 bad record
// number, 75 access denied, 25 device fault, 27 out of paper, 61 disk full, ...).
// Only the error trap of the main loop catches it; nothing else swallows it.
#pragma once

#include <stdexcept>
#include <string>

namespace warble {

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  explicit RuntimeError(int number)
      : std::runtime_error("run-time error " + std::to_string(number)), number_(number) {}
  // The system's error number.
  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace warble

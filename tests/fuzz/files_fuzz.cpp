// Fuzz target for the line reader of the file primitives: the first byte
// picks the buffer length, the rest is the file. Every line fits its buffer,
// carries no carriage return, the reads always move forward and end with
// the end-of-file code, and the file's size is left as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferLength = 1 + data[0] % 200;
  const int fd = memfd_create("warble-fuzz", 0);
  if (fd < 0) return 0;
  if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    close(fd);
    return 0;
  }
  int handle = -1;
  warble::FileOpen("/proc/self/fd/" + std::to_string(fd), handle);
  if (handle < 0) std::abort();
  std::string buffer(bufferLength, ' ');
  std::size_t lines = 0;
  while (true) {
    const std::string line = warble::FileReadLine(handle, buffer);
    const int code = warble::FileErrorCode();
    if (code == 62) break;
    if (code != 0 && code != 83) std::abort();
    if (line.size() > bufferLength || line.find('\r') != std::string::npos) std::abort();
    if (++lines > size) std::abort();  // every read consumes at least one byte
  }
  if (warble::FileSize(handle) != static_cast<std::int32_t>(size - 1)) std::abort();
  warble::FileClose(handle);
  close(fd);
  return 0;
}

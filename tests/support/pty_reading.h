// Reading the far side of a pseudo-terminal, in tests and benchmarks.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

// Adds what the descriptor has to `received`, waiting at most timeoutMs for it; false once
// nothing more comes (the time-out passed, or the other side closed).
inline bool ReadMore(int fd, std::string* received, int timeoutMs) {
  struct pollfd p = {fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  received->append(buffer, static_cast<size_t>(n));
  return true;
}

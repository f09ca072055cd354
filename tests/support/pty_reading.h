// Pseudo-terminals in tests and benchmarks: making one, and reading its far side.
#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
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

// An 80x25 pseudo-terminal. With `raw`, its line discipline hands bytes on as they come, so an
// answer written before the program sets its own modes is readable at once. False without one.
inline bool OpenTestPty(int* master, int* slave, bool raw) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(master, slave, nullptr, nullptr, &size) != 0) return false;
  if (raw) {
    struct termios modes;
    tcgetattr(*slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(*slave, TCSANOW, &modes);
  }
  return true;
}

// Keeps what a library prints on standard error out of the terminal (or a redirected log) while
// it is held: SDL's audio and video back ends report every driver they fail to open, and the
// chart shares the terminal with standard error. Nested and concurrent holds share one
// redirection. Where it cannot be made (no file descriptor left for the copy or for /dev/null),
// Quiet() says so, and the library that would talk is not started.
#pragma once

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  // Whether standard error goes nowhere while this is held.
  bool Quiet() const { return quiet_; }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  bool quiet_ = false;
};

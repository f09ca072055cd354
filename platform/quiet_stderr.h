// Keeps what a library prints on standard error out of the terminal (or a redirected log) while
// it is held: SDL's audio and video back ends report every driver they fail to open, and the
// chart shares the terminal with standard error. Nested and concurrent holds share one
// redirection.
#pragma once

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
};

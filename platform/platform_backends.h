// The back ends of this build, as the public interface chooses among them: the desktop's window
// and terminal on Linux, the canvas and text grid on a web page. The headless back end is the same
// everywhere (platform/headless).
#pragma once

struct PlatformServices;

struct PlatformBackends {
  // A window can be opened here: a display is named and the window library can be had.
  bool (*windowPossible)();
  // The services of a screen in the window (with the terminal as its text console) or in the
  // terminal alone. They live to the end of the process.
  const PlatformServices* (*services)(bool window);
  // Before the terminal is first used: whether it installs the signal handlers that give it
  // back, and whether Ctrl+C then comes as a key instead of ending the process.
  void (*prepareTerminal)(bool installHandlers, bool interruptsAsKeys);
};

const PlatformBackends& ThisPlatformBackends();

// ScreenLock: the counted lock between the thread that uses a screen and the screen's window
// thread. It has two sides. The program's side is taken by the one thread that uses the screen
// at a time (the interface allows no other), very often and for a moment each time: a print of
// one character takes it. The window's side is taken by any other thread (the window's, once a
// turn and for each of its messages), seldom.
//
// The two sides exclude each other by a pair of flags, each side raising its own and then
// looking at the other's. That needs the raise to be seen before the look, which a full memory
// barrier gives; the program's side leaves it to the window's side, which, where the platform
// has a process barrier, makes every thread pass one between its raise and its look. The
// program's side then costs two plain stores and two loads; without a process barrier, or while
// no window thread can exist (a window served in turns), both sides order their flags with
// sequentially consistent operations. A side that finds the other's flag up waits on a
// condition variable.
//
// ThreadSanitizer sees neither the order that the process barrier gives the flags nor, in a
// library built without it that runs in a program built with it, any of the flags at all; what
// it sees are the memory calls on both sides (the picture cleared by the program, copied by the
// window's thread), which it would report as races. So each side tells it, at the moment it has
// the lock and the moment it lets it go, through the tool's own calls: weak references that the
// tool's runtime fills in when the program runs under it, and that stay empty (one test of a
// pointer) when it does not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#if defined(__GNUC__) && !defined(_WIN32)
extern "C" void __tsan_acquire(void* address) __attribute__((weak));
extern "C" void __tsan_release(void* address) __attribute__((weak));
inline void TellRaceDetectorAcquired(void* lock) {
  if (__tsan_acquire) __tsan_acquire(lock);
}
inline void TellRaceDetectorReleased(void* lock) {
  if (__tsan_release) __tsan_release(lock);
}
#else
inline void TellRaceDetectorAcquired(void*) {}
inline void TellRaceDetectorReleased(void*) {}
#endif

class ScreenLock {
 public:
  // How the window's side makes the program's flag visible: nullptr for ordered flags on both
  // sides, or a barrier that every thread of the process passes before it returns.
  void UseProcessBarrier(void (*barrier)()) {
    processBarrier = barrier;
    orderedFlags = barrier == nullptr;
  }

  // The program's side, counted: only the first level raises the flag.
  void lock() {
    if (depth++ == 0) {
      if (!RaiseProgramFlag()) WaitForWindow();
      TellRaceDetectorAcquired(this);
    }
  }
  bool try_lock() {
    if (depth > 0) {
      ++depth;
      return true;
    }
    if (RaiseProgramFlag()) {
      ++depth;
      TellRaceDetectorAcquired(this);
      return true;
    }
    LowerProgramFlag();
    return false;
  }
  void unlock() {
    if (--depth == 0) {
      TellRaceDetectorReleased(this);
      LowerProgramFlag();
    }
  }

  // The window's side (any thread but the program's); not counted.
  void LockFromWindow();
  bool TryLockFromWindow();
  void UnlockFromWindow();

 private:
  // Raises the program's flag; true when the window's side is not up.
  bool RaiseProgramFlag() {
    if (orderedFlags) {
      programFlag.store(1, std::memory_order_seq_cst);
      return windowFlag.load(std::memory_order_seq_cst) == 0;
    }
    programFlag.store(1, std::memory_order_relaxed);
    // Where the window's side would need the barrier that its process barrier supplies.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return windowFlag.load(std::memory_order_acquire) == 0;
  }
  void LowerProgramFlag() {
    bool windowWaits;
    if (orderedFlags) {
      programFlag.store(0, std::memory_order_seq_cst);
      windowWaits = windowFlag.load(std::memory_order_seq_cst) != 0;
    } else {
      programFlag.store(0, std::memory_order_release);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      windowWaits = windowFlag.load(std::memory_order_relaxed) != 0;
    }
    if (windowWaits) WakeWaiters();
  }
  void WaitForWindow();
  void WakeWaiters();
  bool RaiseWindowFlag();

  std::atomic<int> programFlag{0};
  std::atomic<int> windowFlag{0};
  int depth = 0;  // the program side's levels: only its own thread touches it
  bool orderedFlags = true;
  void (*processBarrier)() = nullptr;

  std::mutex windowSide;  // one window-side holder at a time
  std::mutex waitLock;
  std::condition_variable flagLowered;
};

// Which side a thread takes: the program's thread (and a window served in turns, which runs on
// it) the program's side; the window's own thread, or any other, the window's.
enum class LockSide { Program, Window };

// One side of the lock for a scope.
class LockHold {
 public:
  LockHold(ScreenLock& lock, LockSide side) : held(lock), side(side) {
    side == LockSide::Program ? held.lock() : held.LockFromWindow();
  }
  ~LockHold() { side == LockSide::Program ? held.unlock() : held.UnlockFromWindow(); }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

 private:
  ScreenLock& held;
  const LockSide side;
};

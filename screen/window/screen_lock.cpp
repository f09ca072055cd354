#include "screen/window/screen_lock.h"

void ScreenLock::WaitForWindow() {
  // The window holds its side, or is about to: the program's flag goes down until it is done.
  do {
    LowerProgramFlag();
    std::unique_lock<std::mutex> hold(waitLock);
    flagLowered.wait(hold, [this] { return windowFlag.load(std::memory_order_acquire) == 0; });
  } while (!RaiseProgramFlag());
}

void ScreenLock::WakeWaiters() {
  // Taken and let go so that a waiter has either seen the lowered flag or is asleep by now.
  { std::lock_guard<std::mutex> hold(waitLock); }
  flagLowered.notify_all();
}

bool ScreenLock::RaiseWindowFlag() {
  windowFlag.store(1, std::memory_order_seq_cst);
  if (processBarrier) processBarrier();
  return programFlag.load(std::memory_order_seq_cst) == 0;
}

void ScreenLock::LockFromWindow() {
  windowSide.lock();
  if (!RaiseWindowFlag()) {
    std::unique_lock<std::mutex> hold(waitLock);
    flagLowered.wait(hold, [this] { return programFlag.load(std::memory_order_seq_cst) == 0; });
  }
  TellRaceDetectorAcquired(this);
}

bool ScreenLock::TryLockFromWindow() {
  if (!windowSide.try_lock()) return false;
  if (RaiseWindowFlag()) {
    TellRaceDetectorAcquired(this);
    return true;
  }
  windowFlag.store(0, std::memory_order_seq_cst);
  WakeWaiters();
  windowSide.unlock();
  return false;
}

void ScreenLock::UnlockFromWindow() {
  TellRaceDetectorReleased(this);
  windowFlag.store(0, std::memory_order_seq_cst);
  WakeWaiters();
  windowSide.unlock();
}

#include "screen/screen_window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "screen/graphics_screen.h"
#include "screen/screen_lock.h"

namespace {

// What the program's thread and the window's thread share. The window's thread keeps its own
// reference, so a thread that is left to itself after a lost display never outlives it.
struct WindowState {
  const WindowBackend* backend;
  GraphicsScreen* screen;
  const WindowRequest* request;  // valid until the window has reported back
  void* window = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> wakePending{false};
  // Wake may come from another thread at any time: the lock keeps it away from the window once
  // the thread has begun to close it.
  std::mutex wakeLock;
  bool closing = false;

  enum class Phase { Starting, Open, Failed, Ended, Abandoned };
  std::mutex lock;
  std::condition_variable changed;
  Phase phase = Phase::Starting;
};

thread_local WindowState* windowThreadState = nullptr;

constexpr auto kPollInterval = std::chrono::milliseconds(10);

void Wake(WindowState* w) {
  std::lock_guard<std::mutex> hold(w->wakeLock);
  if (!w->closing && w->backend->wake) w->backend->wake(w->window);
}

void SetPhase(WindowState* w, WindowState::Phase phase) {
  std::lock_guard<std::mutex> hold(w->lock);
  w->phase = phase;
  w->changed.notify_all();
}

// Waits until the phase is none of the two given.
WindowState::Phase WaitPast(WindowState* w, WindowState::Phase a, WindowState::Phase b) {
  std::unique_lock<std::mutex> hold(w->lock);
  w->changed.wait(hold, [&] { return w->phase != a && w->phase != b; });
  return w->phase;
}

// With ScreenLock held: the colours and the marked band go to the backend, the marks are
// cleared. Returns true when there is something to present.
bool HandOverChanges(WindowState* w) {
  GraphicsScreen* s = w->screen;
  const WindowBackend* b = w->backend;
  bool changed = false;
  if (s->paletteChanged) {
    b->setPalette(w->window, s->activePalette, 256);
    s->paletteChanged = false;
    changed = true;
  }

  // The band from the first to the last marked window line.
  const int windowLines = s->height * s->lineRepeat;
  std::uint8_t* marks = s->changedLines.get();
  int first = 0;
  while (first < windowLines && !marks[first]) ++first;
  if (first == windowLines) return changed;
  int end = windowLines;
  while (!marks[end - 1]) --end;
  std::memset(marks + first, 0, static_cast<size_t>(end - first));
  const int firstLine = first / s->lineRepeat;
  const int endLine = (end + s->lineRepeat - 1) / s->lineRepeat;
  const FramebufferBand band = {
      PagePixels(s, s->visiblePage) + static_cast<size_t>(firstLine) * s->pitch, s->pitch,
      s->bytesPerPixel, firstLine, endLine - firstLine};
  b->showLines(w->window, &band);
  return true;
}

// One cycle; returns true when the window asked for its whole picture again.
bool PresentAndHandleEvents(WindowState* w) {
  // Cleared before the changes are taken: a print after this point wakes the thread again.
  w->wakePending.store(false, std::memory_order_release);
  bool present;
  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    present = HandOverChanges(w);
  }
  if (present) w->backend->present(w->window);
  if (!w->backend->handleEvents(w->window)) return false;
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  GraphicsScreen* s = w->screen;
  std::memset(s->changedLines.get(), 1, static_cast<size_t>(s->height * s->lineRepeat));
  s->paletteChanged = true;  // a new form of the window needs its colours again
  return true;
}

void RunWindow(std::shared_ptr<WindowState> w) {
  windowThreadState = w.get();
  void* window = w->backend->open(w->request);
  if (!window) {
    SetPhase(w.get(), WindowState::Phase::Failed);
    return;
  }
  w->window = window;
  SetPhase(w.get(), WindowState::Phase::Open);
  while (!w->stop.load(std::memory_order_acquire)) {
    if (PresentAndHandleEvents(w.get())) continue;  // the whole picture at once
    if (w->stop.load(std::memory_order_acquire)) break;
    if (w->wakePending.load(std::memory_order_acquire)) continue;
    if (w->backend->waitEvents)
      w->backend->waitEvents(window);
    else
      std::this_thread::sleep_for(kPollInterval);
  }
  {
    std::lock_guard<std::mutex> hold(w->wakeLock);
    w->closing = true;
  }
  w->backend->close(window);
  SetPhase(w.get(), WindowState::Phase::Ended);
}

}  // namespace

struct ScreenWindow {
  std::shared_ptr<WindowState> state;
  std::thread thread;
};

ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request) {
  if (!backend || DisplayLost()) return nullptr;
  auto w = std::make_shared<WindowState>();
  w->backend = backend;
  w->screen = screen;
  w->request = request;
  auto* handle = new ScreenWindow{w, std::thread(RunWindow, w)};
  const WindowState::Phase phase =
      WaitPast(w.get(), WindowState::Phase::Starting, WindowState::Phase::Starting);
  w->request = nullptr;
  if (phase == WindowState::Phase::Open) return handle;
  if (phase == WindowState::Phase::Abandoned)
    handle->thread.detach();
  else
    handle->thread.join();
  delete handle;
  return nullptr;
}

void CloseScreenWindow(ScreenWindow* handle) {
  if (!handle) return;
  WindowState* w = handle->state.get();
  w->stop.store(true, std::memory_order_release);
  Wake(w);
  if (WaitPast(w, WindowState::Phase::Open, WindowState::Phase::Open) ==
      WindowState::Phase::Abandoned)
    handle->thread.detach();  // it stays where the lost display left it
  else
    handle->thread.join();
  delete handle;
}

void WakeScreenWindow(ScreenWindow* handle) {
  if (!handle) return;
  WindowState* w = handle->state.get();
  if (w->wakePending.exchange(true, std::memory_order_acq_rel)) return;
  Wake(w);
}

WindowMessageResult DeliverWindowMessage(const WindowMessage& message, const KeyboardState& keys) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  return HandleWindowMessage(message, keys);
}

bool OnWindowThread() { return windowThreadState != nullptr; }

void AbandonWindowThread() {
  if (WindowState* w = windowThreadState) SetPhase(w, WindowState::Phase::Abandoned);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

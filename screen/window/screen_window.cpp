#include "screen/window/screen_window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "screen/keys/key_buffer.h"
#include "screen/screen_context.h"

namespace {

// What the program's thread and the window's thread share, and the host the backend is handed.
// The window's thread keeps its own reference, so a thread that is left to itself after a lost
// display never outlives it.
struct WindowState : WindowHost {
  ScreenContext* context;
  const WindowBackend* backend;
  GraphicsScreen* screen;
  bool inTurns;
  const WindowRequest* request;  // valid until the window has reported back
  void* window = nullptr;
  std::thread::id thread;  // the window's own thread; none for a window served in turns
  std::atomic<bool> stop{false};
  std::atomic<bool> wakePending{false};
  // Wake may come from another thread at any time: the lock keeps it away from the window once
  // the thread has begun to close it.
  std::mutex wakeLock;
  bool closing = false;
  bool nextFollows = false;  // set before stop: the window is closed for the next one

  // Prepared: the thread is started and waits for the request. Dropped: it ends without a window.
  enum class Phase { Prepared, Starting, Open, Failed, Ended, Abandoned, Dropped };
  std::mutex lock;
  std::condition_variable changed;
  Phase phase = Phase::Prepared;
  // What the window's thread met in opening the window (memory or a resource the system refused),
  // thrown again on the program's thread.
  std::exception_ptr failure;
};

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// A program that prints without a pause changes the picture again during each turn: the next turn
// then waits until this long after the last one began, so the window does not chase it with a
// frame per request (every frame takes the changed lines from under the program's hands). A
// change after a pause is shown at once.
constexpr auto kFrameInterval = std::chrono::milliseconds(2);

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

// A window served in turns runs on the program's thread.
LockSide SideOf(const WindowState* w) { return w->inTurns ? LockSide::Program : LockSide::Window; }

WindowMessageResult HostDeliver(WindowHost* host, const WindowMessage& message,
                                const KeyboardState& keys) {
  auto* w = static_cast<WindowState*>(host);
  return DeliverWindowMessage(w->context, message, keys, SideOf(w));
}

void HostDisplayLost(WindowHost* host) {
  ReportDisplayLost(static_cast<WindowState*>(host)->context);
}

void HostLeaveThread(WindowHost* host) {
  auto* w = static_cast<WindowState*>(host);
  if (std::this_thread::get_id() != w->thread) return;
  SetPhase(w, WindowState::Phase::Abandoned);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

void HostServeTurn(WindowHost* host) {
  auto* w = static_cast<WindowState*>(host);
  if (w->inTurns && w->window)
    ServeWindowTurn(w->context, w->backend, w->window, w->screen, LockSide::Program);
}

void CloseBackendWindow(WindowState* w, void* window) {
  if (w->nextFollows && w->backend->closeForNext)
    w->backend->closeForNext(window);
  else
    w->backend->close(window);
}

void ServeWindow(WindowState* w, void* window);

// The window's thread. No exception may leave it (that would end the process): one met in
// opening the window goes to the program's thread, which waits for the answer; one met later
// ends the window as a display that went away.
void RunWindow(std::shared_ptr<WindowState> w) {
  w->thread = std::this_thread::get_id();
  if (WaitPast(w.get(), WindowState::Phase::Prepared, WindowState::Phase::Prepared) ==
      WindowState::Phase::Dropped)
    return;
  void* window = nullptr;
  try {
    window = w->backend->open(w->request);
  } catch (...) {
    w->failure = std::current_exception();
  }
  if (!window) {
    SetPhase(w.get(), WindowState::Phase::Failed);
    return;
  }
  w->window = window;
  SetPhase(w.get(), WindowState::Phase::Open);
  try {
    ServeWindow(w.get(), window);
  } catch (...) {
    ReportDisplayLost(w->context);
    {
      std::lock_guard<std::mutex> hold(w->wakeLock);
      w->closing = true;
    }
    CloseBackendWindow(w.get(), window);
    SetPhase(w.get(), WindowState::Phase::Ended);
  }
}

void ServeWindow(WindowState* w, void* window) {
  if (w->backend->show) w->backend->show(window);
  while (!w->stop.load(std::memory_order_acquire)) {
    // Cleared before the turn takes the changes: a print after this point wakes the thread again.
    w->wakePending.store(false, std::memory_order_release);
    const auto turn = std::chrono::steady_clock::now();
    if (ServeWindowTurn(w->context, w->backend, window, w->screen, LockSide::Window))
      continue;  // the whole picture
    if (w->stop.load(std::memory_order_acquire)) break;
    if (w->wakePending.load(std::memory_order_acquire)) {
      std::this_thread::sleep_until(turn + kFrameInterval);
      continue;
    }
    if (w->backend->waitEvents)
      w->backend->waitEvents(window);
    else
      std::this_thread::sleep_for(kPollInterval);
  }
  {
    std::lock_guard<std::mutex> hold(w->wakeLock);
    w->closing = true;
  }
  CloseBackendWindow(w, window);
  SetPhase(w, WindowState::Phase::Ended);
}

}  // namespace

struct ScreenWindow {
  std::shared_ptr<WindowState> state;
  std::thread thread;  // none for a window served in turns
};

ScreenWindow* PrepareScreenWindow(ScreenContext* context, const WindowBackend* backend,
                                  GraphicsScreen* screen) {
  if (!backend || DisplayLost(context)) return nullptr;
  auto w = std::make_shared<WindowState>();
  w->deliverMessage = HostDeliver;
  w->reportDisplayLost = HostDisplayLost;
  w->leaveThread = HostLeaveThread;
  w->serveTurn = HostServeTurn;
  w->context = context;
  w->backend = backend;
  w->screen = screen;
  w->inTurns = Platform(context).windowServing == WindowServing::InTurns;
  auto handle = std::make_unique<ScreenWindow>();
  handle->state = w;
  if (!w->inTurns) handle->thread = std::thread(RunWindow, w);
  return handle.release();
}

void DropScreenWindow(ScreenWindow* prepared) {
  if (!prepared) return;
  if (prepared->thread.joinable()) {
    SetPhase(prepared->state.get(), WindowState::Phase::Dropped);
    prepared->thread.join();
  }
  delete prepared;
}

ScreenWindow* OpenScreenWindow(ScreenWindow* prepared, const WindowRequest* request) {
  if (!prepared) return nullptr;
  std::unique_ptr<ScreenWindow> handle(prepared);
  WindowState* w = handle->state.get();
  WindowRequest hosted = *request;
  hosted.host = w;
  w->request = &hosted;

  if (w->inTurns) {
    w->window = w->backend->open(&hosted);
    w->request = nullptr;
    if (!w->window) return nullptr;
    if (w->backend->show) w->backend->show(w->window);
    return handle.release();
  }

  SetPhase(w, WindowState::Phase::Starting);
  const WindowState::Phase phase =
      WaitPast(w, WindowState::Phase::Starting, WindowState::Phase::Starting);
  w->request = nullptr;
  if (phase == WindowState::Phase::Open) return handle.release();
  if (phase == WindowState::Phase::Abandoned)
    handle->thread.detach();
  else
    handle->thread.join();
  if (w->failure) std::rethrow_exception(w->failure);
  return nullptr;
}

void CloseScreenWindow(ScreenWindow* handle, bool nextFollows) {
  if (!handle) return;
  WindowState* w = handle->state.get();
  w->nextFollows = nextFollows;
  if (w->inTurns) {
    CloseBackendWindow(w, w->window);
    delete handle;
    return;
  }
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
  if (w->inTurns) return;  // the turns come at every wait anyway
  // Looked at first: a print while the wake is still pending then writes nothing shared.
  if (w->wakePending.load(std::memory_order_acquire) ||
      w->wakePending.exchange(true, std::memory_order_acq_rel))
    return;
  Wake(w);
}

void ReportDisplayLost(ScreenContext* c) {
  if (c->graphics.displayLost.exchange(true)) return;
  SignalKeyWaiters(c);  // a wait on the window ends
}

bool DisplayLost(const ScreenContext* c) {
  return c->graphics.displayLost.load(std::memory_order_acquire);
}

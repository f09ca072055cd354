#include "screen/screen_window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "screen/graphics_screen.h"
#include "screen/screen_lock.h"

struct ScreenWindow {
  const WindowBackend* backend;
  GraphicsScreen* screen;
  const WindowRequest* request;  // valid until the window has reported back
  void* window;
  std::thread thread;
  std::atomic<bool> stop{false};

  std::mutex startLock;
  std::condition_variable started;
  enum class Start { Pending, Open, Failed } start = Start::Pending;
};

namespace {

constexpr auto kPresentInterval = std::chrono::milliseconds(10);

void ReportStart(ScreenWindow* w, ScreenWindow::Start result) {
  std::lock_guard<std::mutex> hold(w->startLock);
  w->start = result;
  w->started.notify_all();
}

// One presentation step, with ScreenLock held.
void Present(ScreenWindow* w) {
  GraphicsScreen* s = w->screen;
  const WindowBackend* b = w->backend;
  if (s->paletteChanged) {
    b->setPalette(w->window, s->activePalette, 256);
    s->paletteChanged = false;
  }

  // The band from the first to the last marked window line.
  const int windowLines = s->height * s->lineRepeat;
  const std::uint8_t* marks = s->changedLines.get();
  int first = 0;
  while (first < windowLines && !marks[first]) ++first;
  if (first < windowLines) {
    int end = windowLines;
    while (!marks[end - 1]) --end;
    std::memset(s->changedLines.get() + first, 0, static_cast<size_t>(end - first));
    const int firstLine = first / s->lineRepeat;
    const int endLine = (end + s->lineRepeat - 1) / s->lineRepeat;
    const FramebufferBand band = {
        PagePixels(s, s->visiblePage) + static_cast<size_t>(firstLine) * s->pitch, s->pitch,
        s->bytesPerPixel, firstLine, endLine - firstLine};
    b->showLines(w->window, &band);
    b->present(w->window);
  }

  if (b->handleEvents(w->window)) {
    std::memset(s->changedLines.get(), 1, static_cast<size_t>(windowLines));
    s->paletteChanged = true;  // a new form of the window needs its colours again
  }
}

void RunWindow(ScreenWindow* w) {
  w->window = w->backend->open(w->request);
  if (!w->window) {
    ReportStart(w, ScreenWindow::Start::Failed);
    return;
  }
  ReportStart(w, ScreenWindow::Start::Open);
  while (!w->stop.load(std::memory_order_acquire)) {
    {
      std::lock_guard<std::recursive_mutex> hold(ScreenLock);
      Present(w);
    }
    std::this_thread::sleep_for(kPresentInterval);
  }
  w->backend->close(w->window);
}

}  // namespace

ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request) {
  if (!backend) return nullptr;
  auto* w = new ScreenWindow;
  w->backend = backend;
  w->screen = screen;
  w->request = request;
  w->window = nullptr;
  w->thread = std::thread(RunWindow, w);
  ScreenWindow::Start result;
  {
    std::unique_lock<std::mutex> hold(w->startLock);
    w->started.wait(hold, [w] { return w->start != ScreenWindow::Start::Pending; });
    result = w->start;
  }
  w->request = nullptr;
  if (result == ScreenWindow::Start::Failed) {
    w->thread.join();
    delete w;
    return nullptr;
  }
  return w;
}

void CloseScreenWindow(ScreenWindow* w) {
  if (!w) return;
  w->stop.store(true, std::memory_order_release);
  w->thread.join();
  delete w;
}

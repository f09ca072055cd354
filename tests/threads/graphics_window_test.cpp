// The graphics screen's window thread on the real SDL back end (dummy video driver): it shows
// what was drawn and clears the marks, and every switch stops and joins the old thread.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "screen/graphics_screen.h"
#include "screen/keys/key_wait.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "screen/window/screen_window.h"
#include "support/graphics_fixture.h"

namespace {

int ThreadCount() {
#ifdef _WIN32
  // The Windows build's tests (with the window nobody sees): the process's threads as the
  // system lists them.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (bool more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

bool AnyLineMarked(ScreenContext* context) {
  std::lock_guard<ScreenLock> hold(context->lock);
  GraphicsScreen* s = CurrentGraphicsScreen(context);
  for (int y = 0; y < s->height * s->lineRepeat; ++y)
    if (s->changedLines[y]) return true;
  return false;
}

// Waits (up to a generous limit, so a slow machine does not fail it) for the window thread.
bool EventuallyShown(ScreenContext* context) {
  for (int i = 0; i < 500; ++i) {
    if (!AnyLineMarked(context)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(GraphicsTest, WindowThreadShowsTheMarkedLinesAndClearsTheMarks) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  EXPECT_TRUE(EventuallyShown(context)) << "the fresh screen is shown";
  Print("shown");
  EXPECT_TRUE(EventuallyShown(context)) << "the printed row is shown";
}

TEST_F(GraphicsTest, ManySwitchesInARowLeaveNoThreadBehind) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  CloseGraphicsScreen(context);
  const int before = ThreadCount();
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(SetScreenMode(context, i % 2 ? 18 : 9, 8, 0, 0), 0) << "switch " << i;
    Print("x");
  }
  EXPECT_EQ(ThreadCount(), before + 1) << "exactly the open screen's window thread";
  CloseGraphicsScreen(context);
  EXPECT_EQ(ThreadCount(), before);
  CloseGraphicsScreen(context);  // a second close does nothing
  EXPECT_FALSE(GraphicsScreenOpen(context));
}

}  // namespace

// ---- The window's conversion, off the lock ------------------------------------------------
// A window that checks every line it is handed against the two pictures the program alternates
// between: a line caught in the middle of a print would be neither. The first band it is handed
// once checking starts is held until the program's thread has taken the screen's lock: the
// conversion must run without it.
struct CheckingWindow {
  std::atomic<bool> checking{false};
  std::vector<std::uint8_t> first, second;  // the two pictures, height lines of pitch bytes
  std::atomic<int> lines{0}, torn{0};
  std::atomic<bool> converting{false}, lockTaken{false}, heldUntilLocked{false};
  std::mutex lock;
  std::condition_variable woken;
  bool wakes = false;
};
CheckingWindow checker;

void* CheckerOpen(const WindowRequest*) { return &checker; }
void CheckerClose(void*) {}
void CheckerPalette(void*, const Rgb*, int) {}
void CheckerLines(void*, const FramebufferBand* band) {
  if (!checker.checking.load(std::memory_order_acquire)) return;
  if (!checker.heldUntilLocked.exchange(true)) {
    checker.converting = true;
    for (int i = 0; i < 2000 && !checker.lockTaken; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int l = 0; l < band->lines; ++l) {
    const std::uint8_t* line = band->pixels + static_cast<std::size_t>(l) * band->pitch;
    const std::size_t at = static_cast<std::size_t>(band->first + l) * band->pitch;
    const bool whole = std::memcmp(line, &checker.first[at], band->pitch) == 0 ||
                       std::memcmp(line, &checker.second[at], band->pitch) == 0;
    ++checker.lines;
    if (!whole) ++checker.torn;
  }
}
void CheckerPresent(void*) {}
bool CheckerEvents(void*) { return false; }
void CheckerWait(void*) {
  std::unique_lock<std::mutex> hold(checker.lock);
  checker.woken.wait(hold, [] { return checker.wakes; });
  checker.wakes = false;
}
void CheckerWake(void*) {
  std::lock_guard<std::mutex> hold(checker.lock);
  checker.wakes = true;
  checker.woken.notify_one();
}
const WindowBackend kCheckingWindow = {CheckerOpen,    CheckerClose,  CheckerPalette, CheckerLines,
                                       CheckerPresent, CheckerEvents, CheckerWait,    CheckerWake,
                                       nullptr,        nullptr};

TEST_F(GraphicsTest, TheWindowConvertsWholeLinesOfOneMomentWithoutHoldingTheLock) {
  platform.services.window = &kCheckingWindow;
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  // 'A' and 'B' differ in every pixel of every row, so each screenful differs in every line.
  GlyphTable& glyphs = *GraphicsGlyphTable(context, 16);
  for (int r = 0; r < 16; ++r) {
    glyphs.rowBytes['A' * 16 + r] = static_cast<std::uint8_t>(0x5A ^ r);
    glyphs.rowBytes['B' * 16 + r] = static_cast<std::uint8_t>(~(0x5A ^ r));
  }
  const std::string screens[2] = {std::string(80 * 30, 'A'), std::string(80 * 30, 'B')};
  GraphicsScreen& s = Screen();
  const std::size_t bytes = static_cast<std::size_t>(s.height) * s.pitch;
  std::vector<std::uint8_t>* pictures[2] = {&checker.first, &checker.second};
  for (int k = 0; k < 2; ++k) {
    PlaceCursor(context, 1, 1);
    Print(screens[k]);
    std::lock_guard<ScreenLock> hold(context->lock);
    pictures[k]->assign(PagePixels(&s, 0), PagePixels(&s, 0) + bytes);
  }
  checker.checking.store(true, std::memory_order_release);

  std::thread program([&] {
    // Takes the lock while the window holds a conversion (which waits for just that).
    const auto takeLock = [&] {
      for (int t = 0; t < 2000 && !checker.lockTaken; ++t) {
        if (context->lock.try_lock()) {
          checker.lockTaken = true;
          context->lock.unlock();
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    };
    for (int i = 0; i < 400; ++i) {
      PlaceCursor(context, 1, 1);
      PrintString(context, reinterpret_cast<const std::uint8_t*>(screens[i % 2].data()),
                  static_cast<int>(screens[i % 2].size()), false);
      if (checker.converting && !checker.lockTaken) takeLock();
    }
    // On a slow machine the prints may all be over before the window's first conversion.
    for (int t = 0; t < 5000 && !checker.converting; ++t)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    takeLock();
  });
  program.join();
  EXPECT_TRUE(EventuallyShown(context));
  CloseGraphicsScreen(context);
  EXPECT_TRUE(checker.lockTaken) << "the program could not take the lock during a conversion";
  EXPECT_GT(checker.lines, 0);
  EXPECT_EQ(checker.torn, 0) << "of " << checker.lines << " lines handed to the window";
}

// ---- One-character prints against the window's turns ------------------------------------
// A window that looks at every cell of the bands it is handed: its rows must all come from one
// glyph, 'A' or 'B', or all be blank; a cell of mixed rows was taken in the middle of a print.
struct CellCheckingWindow {
  std::atomic<int> cells{0}, torn{0};
  std::mutex lock;
  std::condition_variable woken;
  bool wakes = false;
  std::uint8_t rowOf[3][16];  // the rows of 'A', of 'B' and of a blank cell
};
CellCheckingWindow cellChecker;

void* CellCheckerOpen(const WindowRequest*) { return &cellChecker; }
void CellCheckerLines(void*, const FramebufferBand* band) {
  for (int top = band->first - band->first % 16; top + 16 <= band->first + band->lines; top += 16)
    for (int column = 0; column < band->pitch / 8; ++column) {
      int rowsOf[3] = {0, 0, 0};
      for (int r = 0; r < 16; ++r) {
        const std::uint8_t* at = band->pixels + (top - band->first + r) * band->pitch + column * 8;
        for (int which = 0; which < 3; ++which) {
          bool same = true;
          for (int k = 0; k < 8; ++k)
            same = same && (at[k] == 15) == (((cellChecker.rowOf[which][r] >> k) & 1) != 0);
          rowsOf[which] += same;
        }
      }
      ++cellChecker.cells;
      if (rowsOf[0] != 16 && rowsOf[1] != 16 && rowsOf[2] != 16) ++cellChecker.torn;
    }
}
void CellCheckerWait(void*) {
  std::unique_lock<std::mutex> hold(cellChecker.lock);
  cellChecker.woken.wait_for(hold, std::chrono::milliseconds(5), [] { return cellChecker.wakes; });
  cellChecker.wakes = false;
}
void CellCheckerWake(void*) {
  std::lock_guard<std::mutex> hold(cellChecker.lock);
  cellChecker.wakes = true;
  cellChecker.woken.notify_one();
}
const WindowBackend kCellCheckingWindow = {
    CellCheckerOpen, CheckerClose,    CheckerPalette,  CellCheckerLines, CheckerPresent,
    CheckerEvents,   CellCheckerWait, CellCheckerWake, nullptr,          nullptr};

TEST_F(GraphicsTest, TheWindowNeverTakesACellInTheMiddleOfAOneCharacterPrint) {
  platform.services.window = &kCellCheckingWindow;
  GlyphTable& glyphs = *GraphicsGlyphTable(context, 16);
  for (int r = 0; r < 16; ++r) {
    cellChecker.rowOf[0][r] = static_cast<std::uint8_t>(0x5A ^ r);
    cellChecker.rowOf[1][r] = static_cast<std::uint8_t>(~(0x5A ^ r));
    cellChecker.rowOf[2][r] = 0;
    glyphs.rowBytes['A' * 16 + r] = cellChecker.rowOf[0][r];
    glyphs.rowBytes['B' * 16 + r] = cellChecker.rowOf[1][r];
  }
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  Print(std::string(80 * 30, 'A'));
  for (int round = 0; round < 400; ++round) {
    PlaceCursor(context, 1, 1);
    for (int i = 0; i < 80 * 30; ++i) Print(std::string(1, (i + round) % 3 ? 'A' : 'B'));
  }
  EXPECT_TRUE(EventuallyShown(context));
  CloseGraphicsScreen(context);
  EXPECT_GT(cellChecker.cells, 0);
  EXPECT_EQ(cellChecker.torn, 0) << "of " << cellChecker.cells << " cells handed to the window";
}

// ---- A beep inside a graphics print ---------------------------------------------------------

bool lockWasFree = false;
int beepsPlayed = 0;
ScreenContext* beepingScreen = nullptr;

// When a beep is played, another thread must be able to take the screen's lock (the window keeps
// presenting and taking keys meanwhile).
void CheckingBeep(int, int) {
  std::thread([] {
    // The window's own thread may hold the lock for a moment; a print would hold it throughout.
    for (int i = 0; i < 1000 && !lockWasFree; ++i) {
      if (beepingScreen->lock.TryLockFromWindow()) {
        lockWasFree = true;
        beepingScreen->lock.UnlockFromWindow();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }).join();
  ++beepsPlayed;
}

TEST_F(GraphicsTest, ABeepInAPrintIsPlayedOnceThePrintHasLetTheWindowGo) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  platform.services.beep = CheckingBeep;
  beepingScreen = context;
  lockWasFree = false;
  beepsPlayed = 0;
  Print("a\ab\a");
  EXPECT_EQ(beepsPlayed, 2) << "every bell is played";
  EXPECT_TRUE(lockWasFree) << "the screen's lock was held during the tone";
  EXPECT_TRUE(CellShows(0, 0, 'a'));
  EXPECT_TRUE(CellShows(1, 0, 'b')) << "the bell takes no cell";
}

// ---- How a window opens and closes -----------------------------------------------------------
// A window that writes down what the screen layer asks of it. Each window is shown by its own
// thread after the open; a switch between two graphics modes closes the old window for the next
// one, which then takes it down, and every other end (to the console, the screen's close, a
// switch whose new window cannot open) closes it outright or leaves it to the open that follows.
struct RecordingWindows {
  std::mutex lock;
  std::vector<std::string> calls;
  int opened = 0;
  bool failOpen = false;
  void Note(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back(call);
  }
  std::string Calls() {
    std::lock_guard<std::mutex> hold(lock);
    std::string all;
    for (const std::string& call : calls) all += (all.empty() ? "" : " ") + call;
    return all;
  }
};
RecordingWindows recorder;

std::string WindowName(void* window) { return std::to_string(reinterpret_cast<intptr_t>(window)); }
void* RecorderOpen(const WindowRequest*) {
  std::lock_guard<std::mutex> hold(recorder.lock);
  recorder.calls.push_back("open");
  if (recorder.failOpen) return nullptr;
  return reinterpret_cast<void*>(static_cast<intptr_t>(++recorder.opened));
}
void RecorderClose(void* window) { recorder.Note("close" + WindowName(window)); }
void RecorderCloseForNext(void* window) { recorder.Note("closeForNext" + WindowName(window)); }
void RecorderShow(void* window) { recorder.Note("show" + WindowName(window)); }
void RecorderPalette(void*, const Rgb*, int) {}
void RecorderLines(void*, const FramebufferBand*) {}
void RecorderPresent(void*) {}
bool RecorderEvents(void*) { return false; }
const WindowBackend kRecordingWindow = {
    RecorderOpen,   RecorderClose, RecorderPalette, RecorderLines, RecorderPresent,
    RecorderEvents, nullptr,       nullptr,         RecorderShow,  RecorderCloseForNext};

TEST_F(GraphicsTest, ASwitchClosesTheOldWindowForTheNextAndEveryOtherEndClosesItOutright) {
  struct Case {
    const char* what;
    std::function<void(ScreenContext*)> then;  // after mode 12 is open
    const char* calls;
  };
  const Case cases[] = {
      {"a switch to another graphics mode",
       [](ScreenContext* c) { EXPECT_EQ(SetScreenMode(c, 18, 8, 0, 0), 0); },
       "open show1 closeForNext1 open show2 close2"},
      {"a switch to the console",
       [](ScreenContext* c) { EXPECT_EQ(SetScreenMode(c, 0, 0, 0, 0), 0); }, "open show1 close1"},
      {"the screen's close", [](ScreenContext* c) { CloseGraphicsScreen(c); }, "open show1 close1"},
      {"a switch whose window cannot open",
       [](ScreenContext* c) {
         recorder.failOpen = true;
         EXPECT_EQ(SetScreenMode(c, 18, 8, 0, 0), 1);
         EXPECT_FALSE(GraphicsScreenOpen(c));
       },
       "open show1 closeForNext1 open"},
  };
  platform.services.window = &kRecordingWindow;
  for (const Case& c : cases) {
    {
      std::lock_guard<std::mutex> hold(recorder.lock);
      recorder.calls.clear();
      recorder.opened = 0;
      recorder.failOpen = false;
    }
    ASSERT_EQ(SetScreenMode(context, 12, 8, 0, 0), 0) << c.what;
    c.then(context);
    CloseGraphicsScreen(context);
    EXPECT_EQ(recorder.Calls(), c.calls) << c.what;
  }
}

// A window whose opening runs out of memory on the window's thread: the failure is thrown on
// the program's thread once that thread has ended, and the console is in charge.
void* OutOfMemoryOpen(const WindowRequest*) { throw std::bad_alloc(); }
const WindowBackend kOutOfMemoryWindow = {
    OutOfMemoryOpen, RecorderClose, RecorderPalette, RecorderLines, RecorderPresent,
    RecorderEvents,  nullptr,       nullptr,         RecorderShow,  RecorderCloseForNext};

TEST_F(GraphicsTest, AWindowThatRunsOutOfMemoryOpeningThrowsOnTheProgramsThreadAndLeavesNoThread) {
  platform.services.window = &kOutOfMemoryWindow;
  std::thread([] {}).join();  // a sanitizer's own thread, started with the first, is there now
  const int threads = ThreadCount();
  EXPECT_THROW(SetScreenMode(context, 12, 8, 0, 0), std::bad_alloc);
  EXPECT_FALSE(GraphicsScreenOpen(context));
  EXPECT_EQ(ThreadCount(), threads);
  Print("A");  // the console carries on
  EXPECT_EQ(platform.consoleRows[0][0], 'A');
}

TEST_F(GraphicsTest, APreparedWindowThatIsDroppedEndsItsThreadWithoutOpening) {
  {
    std::lock_guard<std::mutex> hold(recorder.lock);
    recorder.calls.clear();
  }
  std::thread([] {}).join();  // a sanitizer's own thread, started with the first, is there now
  const int threads = ThreadCount();
  ScreenWindow* prepared = PrepareScreenWindow(context, &kRecordingWindow, nullptr);
  ASSERT_NE(prepared, nullptr);
  DropScreenWindow(prepared);
  EXPECT_EQ(recorder.Calls(), "");
  EXPECT_EQ(ThreadCount(), threads);
}

// ---- A display that goes away ---------------------------------------------------------------
// Once lost, the display stays lost for the screen (the platform keeps it lost for the process).

TEST_F(GraphicsTest, ALostDisplayEndsTheWaitClosesTheScreenAndTheConsoleTakesOver) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  ReportDisplayLost(context);
  WaitForKey(context);  // ends at once, as if by the close box
  EXPECT_FALSE(GraphicsScreenOpen(context));
  Print("abc");
  EXPECT_EQ(platform.consoleRows[0].substr(0, 3), "abc");
  EXPECT_EQ(SetScreenMode(context, 18, 8, 0, 0), 1) << "no window opens any more";
  EXPECT_FALSE(GraphicsScreenOpen(context));
  const OwnedScreen other = UseGraphicsTestPlatform(&platform);
  EXPECT_FALSE(DisplayLost(other.get())) << "another screen's display is its own";
}

TEST_F(GraphicsTest, APrintAfterTheLossGoesToTheConsole) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  ReportDisplayLost(context);
  Print("xyz");
  EXPECT_FALSE(GraphicsScreenOpen(context));
  EXPECT_EQ(platform.consoleRows[0].substr(0, 3), "xyz");
}

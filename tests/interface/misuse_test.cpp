// What a library meets in other people's programs and the demonstration never does: handles used
// after their close (also once the next screen took the memory), a screen closed or woken from
// one thread while another uses it or waits on it, two threads on one screen, records whose size
// ends before the fields a call would read, a text console of one row or one column, pixel calls
// between glz_lock_pixels and glz_unlock_pixels. Each is a status or a defined outcome, never a
// crash and never memory of another screen or of none (the sanitizer builds run these too).
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "public_screen.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace {

using interface_test::Headless;

glz_screen* OpenHeadless(std::int32_t mode, std::int32_t columns = 0, std::int32_t rows = 0) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = mode;
  options.text_columns = columns;
  options.text_rows = rows;
  glz_screen* screen = nullptr;
  EXPECT_EQ(glz_open(&options, &screen), GLZ_OK) << glz_last_error();
  return screen;
}

// ---- Handles --------------------------------------------------------------------------------

// The next screen may well get the memory of the one closed before it: the closed handle must
// still be no screen, and draw nothing on the new one.
TEST(InterfaceMisuseHandles, AClosedHandleNeverReachesTheScreenOpenedAfterIt) {
  std::set<glz_screen*> given;
  for (int round = 0; round < 64; ++round) {
    glz_screen* old = OpenHeadless(GLZ_MODE_320X200X256);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(given.insert(old).second) << "round " << round << ": a handle given out twice";
    glz_close(old);
    glz_screen* next = OpenHeadless(GLZ_MODE_320X200X256);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old) << "round " << round << ": the closed handle came back";
    given.insert(next);
    EXPECT_EQ(glz_put_pixel(old, 3, 4, 9), GLZ_ERROR_ARGUMENT) << "round " << round;
    EXPECT_EQ(glz_fill_rect(old, 0, 0, 320, 200, 5), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_print(old, "x", 1), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_set_mode(old, GLZ_MODE_TEXT), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_wake(old), GLZ_ERROR_ARGUMENT);
    glz_close(old);  // a second close leaves the new screen open
    std::uint32_t v = 99;
    ASSERT_EQ(glz_get_pixel(next, 3, 4, &v), GLZ_OK) << "the new screen was closed with the old";
    EXPECT_EQ(v, 0u) << "round " << round << ": the closed handle drew on the new screen";
    glz_event e = GLZ_EVENT_INIT;
    EXPECT_EQ(glz_wait_event(next, 0, &e), GLZ_ERROR_NO_INPUT) << "the old wake reached it";
    glz_close(next);
  }
}

// ---- Threads --------------------------------------------------------------------------------

// Wakes from another thread, again and again, while the screen closes: each wake finds the screen
// open or no screen at all, never one half freed.
TEST(InterfaceMisuseThreads, AWakeRacingACloseNeverTouchesTheClosedScreen) {
  for (int round = 0; round < 100; ++round) {
    glz_screen* screen = OpenHeadless(round % 2 ? GLZ_MODE_TEXT : GLZ_MODE_320X200X256);
    ASSERT_NE(screen, nullptr);
    std::atomic<bool> started{false};
    int last = GLZ_OK;
    std::thread waker([&] {
      for (;;) {
        last = glz_wake(screen);
        started = true;
        if (last != GLZ_OK) return;
      }
    });
    while (!started) std::this_thread::yield();
    glz_close(screen);
    waker.join();
    EXPECT_EQ(last, GLZ_ERROR_ARGUMENT) << "round " << round << ": " << glz_status_string(last);
  }
}

// A close from another thread while this one waits, or is about to: the wait ends (NO_INPUT:
// closed meanwhile, or ARGUMENT: the close came first), and the screen is gone after it.
TEST(InterfaceMisuseThreads, ACloseFromAnotherThreadEndsTheWaitAndTheScreen) {
  for (int round = 0; round < 200; ++round) {
    glz_screen* screen = OpenHeadless(round % 2 ? GLZ_MODE_TEXT : GLZ_MODE_640X480X16);
    ASSERT_NE(screen, nullptr);
    std::atomic<bool> go{false};
    std::thread closer([&] {
      while (!go) std::this_thread::yield();
      glz_close(screen);
    });
    go = true;
    int status = GLZ_OK;
    for (int i = 0; i < 100000 && status != GLZ_ERROR_ARGUMENT; ++i) {
      glz_event e = GLZ_EVENT_INIT;
      status = i % 2 ? glz_wait_event(screen, -1, &e) : glz_wait_key(screen, &e);
      EXPECT_TRUE(status == GLZ_ERROR_NO_INPUT || status == GLZ_ERROR_ARGUMENT || status == GLZ_OK)
          << glz_status_string(status) << ": " << glz_last_error();
      if (status == GLZ_OK) {
        EXPECT_EQ(e.kind, GLZ_EVENT_WAKE);
      }
    }
    closer.join();
    glz_event e = GLZ_EVENT_INIT;
    EXPECT_EQ(glz_wait_event(screen, -1, &e), GLZ_ERROR_ARGUMENT) << "round " << round;
  }
}

// Two threads printing on one screen, which scrolls under both, now and then switching its mode:
// outside the contract, so one of them is refused (GLZ_ERROR_BUSY, nothing done) whenever the other
// is in its call; never a crash or a torn screen. What each printed whole shows: the console keeps
// its size and the cursor stays on it.
TEST(InterfaceMisuseThreads, TwoThreadsOnOneScreenAreRefusedInsteadOfRacing) {
  for (std::int32_t mode : {GLZ_MODE_640X480X16, GLZ_MODE_TEXT}) {
    SCOPED_TRACE(mode);
    Headless screen(mode, 0, 40, 5);
    std::atomic<int> busy{0}, other{0}, ready{0};
    auto work = [&](char letter) {
      std::string line(57, letter);
      line += '\n';
      ++ready;
      while (ready < 2) std::this_thread::yield();
      for (int i = 0; i < 20000; ++i) {
        int status;
        if (i % 50 == 49)  // the picture and its text console made anew under the other's print
          status = glz_set_mode(screen, mode);
        else if (i % 3 == 2)
          status = glz_clear(screen, GLZ_CLEAR_DEFAULT);
        else
          status = glz_print(screen, line.data(), line.size());
        if (status == GLZ_ERROR_BUSY)
          ++busy;
        else if (status != GLZ_OK)
          ++other;
      }
    };
    std::thread a(work, 'a'), b(work, 'b');
    a.join();
    b.join();
    EXPECT_EQ(other.load(), 0) << "a status other than OK or BUSY";
    if (busy == 0) std::printf("(the two threads never met in a call this run)\n");
    std::int32_t columns = 0, rows = 0, row = 0, column = 0;
    ASSERT_EQ(glz_text_size(screen, &columns, &rows), GLZ_OK);
    ASSERT_EQ(glz_get_cursor(screen, &row, &column), GLZ_OK);
    EXPECT_GE(row, 1);
    EXPECT_LE(row, rows);
    EXPECT_GE(column, 1);
    EXPECT_LE(column, columns);
  }
}

// While one thread holds the screen in a call, another's call is refused at once with
// GLZ_ERROR_BUSY, with a message naming it; glz_wake still wakes. Held here for certain by prints
// long enough to outlast the other thread's tries: a line feed after every character, each
// scrolling the console.
TEST(InterfaceMisuseThreads, ACallWhileAnotherThreadIsInOneIsBusy) {
  Headless screen(GLZ_MODE_TEXT, 0, 1, 25);
  std::string text;
  for (int i = 0; i < 64 << 10; ++i) text += "x\n";
  std::atomic<bool> printing{true};
  std::thread printer([&] {
    // Refused itself while the other thread is in its call: it tries again.
    for (int done = 0; done < 16 && printing;)
      if (glz_print(screen, text.data(), text.size()) == GLZ_OK) ++done;
    printing = false;
  });
  bool sawBusy = false;
  while (printing && !sawBusy) {
    const int status = glz_newline(screen);
    if (status == GLZ_ERROR_BUSY) {
      sawBusy = true;
      EXPECT_EQ(std::string(glz_last_error()).rfind("glz_newline", 0), 0u) << glz_last_error();
      EXPECT_EQ(glz_wake(screen), GLZ_OK) << "a wake is no call on the screen's state";
    } else {
      EXPECT_EQ(status, GLZ_OK) << glz_last_error();
    }
  }
  printing = false;
  printer.join();
  EXPECT_TRUE(sawBusy) << "the print never held the screen while this thread called";
  glz_event e = GLZ_EVENT_INIT;
  ASSERT_EQ(glz_wait_event(screen, 0, &e), GLZ_OK) << glz_last_error();
  EXPECT_EQ(e.kind, GLZ_EVENT_WAKE);
}

// ---- Records ----------------------------------------------------------------------------------

// Memory that ends at an unreadable page: a record placed at its end is read past only at the
// cost of a crash.
class GuardedEnd {
 public:
  GuardedEnd() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(m, MAP_FAILED);
    base_ = static_cast<unsigned char*>(m);
    EXPECT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
  }
  ~GuardedEnd() { munmap(base_, 2 * page_); }
  // Room for n bytes of a record, ending where the readable memory ends but for what the
  // record's alignment adds; filled with 0xA5.
  template <class Record>
  Record* Last(std::size_t n) {
    const std::size_t room = (n + alignof(Record) - 1) / alignof(Record) * alignof(Record);
    unsigned char* at = base_ + page_ - room;
    std::memset(base_, 0xA5, page_);
    return reinterpret_cast<Record*>(at);
  }

 private:
  std::size_t page_ = 0;
  unsigned char* base_ = nullptr;
};

// An event record that ends before its code is refused; one that holds the code but not the scan
// code or the modifiers is taken without them. Nothing past the size is read.
TEST(InterfaceMisuseRecords, AnEventToPushIsReadOnlyWithinItsSize) {
  Headless screen(GLZ_MODE_640X480X256);
  GuardedEnd memory;
  for (std::uint32_t size = 0; size <= sizeof(glz_event); ++size) {
    SCOPED_TRACE(size);
    glz_event full = GLZ_EVENT_INIT;
    full.kind = GLZ_EVENT_KEY;
    full.code = 'q';
    full.scan_code = 16;
    full.modifiers = GLZ_MOD_SHIFT;
    auto* e = memory.Last<glz_event>(std::max<std::size_t>(size, sizeof(std::uint32_t)));
    std::memcpy(e, &full, std::min<std::size_t>(size, sizeof full));
    if (size < sizeof(std::uint32_t)) {
      std::memcpy(e, &size, sizeof size);  // a record of no room is given its size alone
    } else {
      e->size = size;
    }
    const int status = glz_push_event(screen, e);
    if (size < offsetof(glz_event, code) + sizeof(std::int32_t)) {
      EXPECT_EQ(status, GLZ_ERROR_ARGUMENT) << "a record without its code";
      continue;
    }
    ASSERT_EQ(status, GLZ_OK) << glz_last_error();
    glz_event got = GLZ_EVENT_INIT;
    ASSERT_EQ(glz_wait_event(screen, 0, &got), GLZ_OK);
    EXPECT_EQ(got.code, 'q');
    EXPECT_EQ(got.scan_code, size >= offsetof(glz_event, scan_code) + 4 ? 16 : 0);
    EXPECT_EQ(got.modifiers, size >= offsetof(glz_event, modifiers) + 4 ? GLZ_MOD_SHIFT : 0u);
  }
}

// Options of every size from the smallest glz_open takes to the whole record, at the end of
// readable memory: a field the size cuts through (the title pointer, the console's size) is not
// read, and keeps its default.
TEST(InterfaceMisuseRecords, OpenOptionsAreReadOnlyUpToTheirLastWholeField) {
  GuardedEnd memory;
  static const char title[] = "whole";
  for (std::uint32_t size = offsetof(glz_open_options, flags) + 4; size <= sizeof(glz_open_options);
       ++size) {
    SCOPED_TRACE(size);
    glz_open_options full = GLZ_OPEN_OPTIONS_INIT;
    full.backend = GLZ_BACKEND_HEADLESS;
    full.title = title;
    full.text_columns = 33;
    full.text_rows = 7;
    auto* o = memory.Last<glz_open_options>(size);
    std::memcpy(o, &full, size);
    o->size = size;
    glz_screen* screen = nullptr;
    ASSERT_EQ(glz_open(o, &screen), GLZ_OK) << glz_last_error();
    std::int32_t columns = 0, rows = 0;
    ASSERT_EQ(glz_text_size(screen, &columns, &rows), GLZ_OK);
    const bool hasColumns = size >= offsetof(glz_open_options, text_columns) + 4;
    const bool hasRows = size >= offsetof(glz_open_options, text_rows) + 4;
    EXPECT_EQ(columns, hasColumns ? 33 : 80);
    EXPECT_EQ(rows, hasColumns ? (hasRows ? 7 : 25) : 25);
    glz_close(screen);
  }
}

// Records the library fills, of every size, at the end of readable memory: it writes within the
// size, and refuses one too small to hold its size.
TEST(InterfaceMisuseRecords, RecordsFilledByTheLibraryOfEverySize) {
  Headless screen(GLZ_MODE_640X480X256);
  GuardedEnd memory;
  for (std::uint32_t size = 0; size <= sizeof(glz_screen_info); ++size) {
    auto* info = memory.Last<glz_screen_info>(std::max<std::size_t>(size, 4));
    std::memcpy(info, &size, sizeof size);
    EXPECT_EQ(glz_get_info(screen, info), size < 4 ? GLZ_ERROR_ARGUMENT : GLZ_OK) << size;
  }
  for (std::uint32_t size = 0; size <= sizeof(glz_pixels); ++size) {
    auto* p = memory.Last<glz_pixels>(std::max<std::size_t>(size, 4));
    std::memcpy(p, &size, sizeof size);
    const int status = glz_lock_pixels(screen, p);
    EXPECT_EQ(status, size < 4 ? GLZ_ERROR_ARGUMENT : GLZ_OK) << size;
    if (status == GLZ_OK) {
      EXPECT_EQ(glz_unlock_pixels(screen, 0, 0), GLZ_OK);
    }
  }
  for (std::uint32_t size = 0; size <= sizeof(glz_event); ++size) {
    const glz_event key = [] {
      glz_event k = GLZ_EVENT_INIT;
      k.kind = GLZ_EVENT_KEY;
      k.code = 'k';
      return k;
    }();
    ASSERT_EQ(glz_push_event(screen, &key), GLZ_OK);
    auto* e = memory.Last<glz_event>(std::max<std::size_t>(size, 4));
    std::memcpy(e, &size, sizeof size);
    const int status = glz_wait_event(screen, 0, e);
    EXPECT_EQ(status, size < offsetof(glz_event, code) ? GLZ_ERROR_ARGUMENT : GLZ_OK) << size;
    glz_event rest = GLZ_EVENT_INIT;
    while (glz_wait_event(screen, 0, &rest) == GLZ_OK) {
    }
  }
}

// ---- A console of one row or one column ----------------------------------------------------

// The memory the process keeps, in kB: its resident size, or under a sanitizer (whose allocator
// holds freed blocks back for a while) the bytes allocated and not freed.
long KeptKilobytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A console of one row, one column, or one cell is a console still: the cursor follows the text
// to its last character, and a long output keeps no more memory than a few screens would.
TEST(InterfaceMisuseConsole, AConsoleOfOneRowOrOneColumnShowsTheEndAndKeepsLittle) {
  struct Shape {
    std::int32_t columns, rows;
  };
  for (const Shape shape : {Shape{80, 1}, Shape{1, 25}, Shape{1, 1}, Shape{2, 2}}) {
    SCOPED_TRACE(std::to_string(shape.columns) + "x" + std::to_string(shape.rows));
    Headless screen(GLZ_MODE_TEXT, 0, shape.columns, shape.rows);
    std::int32_t columns = 0, rows = 0;
    ASSERT_EQ(glz_text_size(screen, &columns, &rows), GLZ_OK);
    EXPECT_EQ(columns, shape.columns);
    EXPECT_EQ(rows, shape.rows);
    // Short text first: the cursor stands after it (one column: the text wraps at every cell).
    ASSERT_EQ(glz_print(screen, "ab", 2), GLZ_OK);
    std::int32_t row = 0, column = 0;
    ASSERT_EQ(glz_get_cursor(screen, &row, &column), GLZ_OK);
    if (shape.columns >= 3) {
      EXPECT_EQ(column, 3);
      EXPECT_EQ(row, 1);
    } else {  // each character fills a row: the cursor waits at the start of the next
      EXPECT_EQ(column, 1);
      EXPECT_EQ(row, std::min(1 + 2 / shape.columns, shape.rows));
    }
    const std::string chunk = std::string(4095, 'z') + "\n";
    const long before = KeptKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 128; ++i)  // 512 KiB
      ASSERT_EQ(glz_print(screen, chunk.data(), chunk.size()), GLZ_OK);
    const long grown = KeptKilobytes() - before;
    EXPECT_LT(grown, 256) << "kB kept after 512 KiB printed";
    ASSERT_EQ(glz_get_cursor(screen, &row, &column), GLZ_OK);
    EXPECT_EQ(column, 1) << "after the last line feed";
    EXPECT_EQ(row, shape.rows);
  }
}

// ---- Locked pixels -------------------------------------------------------------------------

// Between glz_lock_pixels and glz_unlock_pixels no call may touch the screen: each is refused
// (GLZ_ERROR_BUSY, with its name) and changes nothing; the unlock, glz_get_info, glz_wake and
// glz_close still work, and after the unlock the calls do too.
TEST(InterfaceMisusePixels, CallsBetweenLockAndUnlockAreRefused) {
  static std::uint8_t table[GLZ_GLYPH_TABLE_SIZE(8)];
  static std::uint32_t value;
  static std::int32_t a, b;
  static std::uint8_t r, g, bl;
  const struct {
    const char* name;
    std::function<int(glz_screen*)> run;
  } calls[] = {
      {"glz_put_pixel", [](glz_screen* s) { return glz_put_pixel(s, 2, 2, 7); }},
      {"glz_get_pixel", [](glz_screen* s) { return glz_get_pixel(s, 2, 2, &value); }},
      {"glz_fill_rect", [](glz_screen* s) { return glz_fill_rect(s, 0, 0, 9, 9, 7); }},
      {"glz_set_palette", [](glz_screen* s) { return glz_set_palette(s, 7, 1, 2, 3); }},
      {"glz_get_palette", [](glz_screen* s) { return glz_get_palette(s, 7, &r, &g, &bl); }},
      {"glz_set_colours", [](glz_screen* s) { return glz_set_colours(s, 7, 1); }},
      {"glz_print", [](glz_screen* s) { return glz_print(s, "Hi", 2); }},
      {"glz_print_utf8", [](glz_screen* s) { return glz_print_utf8(s, "Да", -1); }},
      {"glz_newline", [](glz_screen* s) { return glz_newline(s); }},
      {"glz_clear", [](glz_screen* s) { return glz_clear(s, GLZ_CLEAR_SCREEN); }},
      {"glz_set_cursor", [](glz_screen* s) { return glz_set_cursor(s, 3, 3); }},
      {"glz_get_cursor", [](glz_screen* s) { return glz_get_cursor(s, &a, &b); }},
      {"glz_set_text_view", [](glz_screen* s) { return glz_set_text_view(s, 2, 3); }},
      {"glz_set_mode", [](glz_screen* s) { return glz_set_mode(s, GLZ_MODE_320X200X256); }},
      {"glz_set_glyphs", [](glz_screen* s) { return glz_set_glyphs(s, 8, table, sizeof table); }},
      {"glz_install_glyph_sets", [](glz_screen* s) { return glz_install_glyph_sets(s); }},
      {"glz_save_png", [](glz_screen* s) { return glz_save_png(s, "/nonexistent/x.png"); }},
      {"glz_wait_event",
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         return glz_wait_event(s, 0, &e);
       }},
      {"glz_beep", [](glz_screen* s) { return glz_beep(s, 440, 1); }},
  };
  Headless screen(GLZ_MODE_640X480X256);
  glz_pixels p = GLZ_PIXELS_INIT;
  ASSERT_EQ(glz_lock_pixels(screen, &p), GLZ_OK);
  p.pixels[2 * p.pitch + 2] = 4;
  for (const auto& call : calls) {
    EXPECT_EQ(call.run(screen), GLZ_ERROR_BUSY) << call.name;
    EXPECT_EQ(std::string(glz_last_error()).rfind(call.name, 0), 0u) << glz_last_error();
  }
  EXPECT_EQ(p.pixels[2 * p.pitch + 2], 4) << "a refused call drew";
  EXPECT_EQ(p.pixels[0], 0) << "a refused call drew";
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  EXPECT_EQ(glz_get_info(screen, &info), GLZ_OK);
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(glz_wake(screen), GLZ_OK);
  ASSERT_EQ(glz_unlock_pixels(screen, 2, 3), GLZ_OK);
  std::uint32_t got = 0;
  ASSERT_EQ(glz_get_pixel(screen, 2, 2, &got), GLZ_OK);
  EXPECT_EQ(got, 4u);
  for (const auto& call : calls) EXPECT_NE(call.run(screen), GLZ_ERROR_BUSY) << call.name;
}

}  // namespace

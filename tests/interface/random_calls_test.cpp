// Random sequences of public calls with random and hostile arguments on headless screens: handles
// live, closed, null and made up; numbers at and past every edge; records of any size; text that
// is no UTF-8; pixel locks left held across other calls and closes. Every call returns a status
// the header names, and nothing crashes or touches memory it should not (the sanitizer builds
// run this too). Then the same with two threads sharing the handles, one of them closing, waking
// and waiting on screens the other is using.
//   GLIFOZA_RANDOM_SEED=n   the first seed (1 by default; each run adds one)
//   GLIFOZA_RANDOM_RUNS=n   how many sequences (a longer hunt than the default)
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "public_screen.h"

namespace {

using interface_test::ScratchFolder;

// An unset or empty variable gives the default. Text that is no number becomes 0 through atoi, and
// a run count of 0 makes no pass at all.
int EnvNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}

// A plain range check with GLZ_OK at the top and GLZ_ERROR_MEMORY at the bottom. A status added
// below that bottom counts as unknown until the bound here moves with it.
bool KnownStatus(int status) { return status <= GLZ_OK && status >= GLZ_ERROR_MEMORY; }

// The same seed gives the same stream of draws, so adding, removing or reordering a draw anywhere
// changes what an old seed replays. Nothing here is locked: each thread needs a Random of its own.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Bits() { return engine_(); }
  // Gives 0 to n - 1. n must be above 0, since 0 would divide by zero.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <class T, std::size_t N>
  T Pick(const T (&among)[N]) {
    return among[Below(static_cast<int>(N))];
  }
  // A number a caller might pass: at an edge, just past one, small, or anything at all.
  std::int32_t Number() {
    static const std::int32_t edges[] = {0,   1,   -1,  2,    3,    7,    8,       14,     16,
                                         31,  32,  79,  80,   199,  200,  255,     256,    319,
                                         320, 479, 480, 639,  640,  1023, 1024,    1280,   65535,
                                         -2,  -80, 100, 1000, 1001, 20,   INT_MAX, INT_MIN};
    switch (Below(4)) {
      case 0:
        return Pick(edges);
      case 1:
        // The sum is made in 64 bits because INT_MAX + 1 would overflow in 32. With INT_MAX picked
        // and Below(3) giving 2, the sum 2147483648 narrows to INT_MIN.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(Pick(edges)) + Below(3) - 1);
      case 2:
        // From -20 to 679, so coordinates often land inside a picture or just outside it.
        return Below(700) - 20;
      default:
        return static_cast<std::int32_t>(Bits());
    }
  }
  std::uint32_t Colour() {
    static const std::uint32_t colours[] = {0,   1,      3,       15,       16,        255,
                                            256, 0xFFFF, 0x10000, 0xFFFFFF, 0x1000000, 0xFFFFFFFF};
    // One colour in three is any 32-bit value; the others come from the list of edges.
    return OneIn(3) ? static_cast<std::uint32_t>(Bits()) : Pick(colours);
  }

 private:
  std::mt19937_64 engine_;
};

// The handles a sequence uses: its screens, open or closed, and handles no glz_open gave.
struct Handles {
  // Guards the list alone, not the screens in it. Any lets go of it before the caller uses the
  // handle, so another thread may close that screen in between.
  std::mutex lock;
  // A handle stays here after glz_close, which is how later calls come to use closed screens.
  std::vector<glz_screen*> opened;  // everything glz_open gave, to close at the end
  glz_screen* Any(Random& r) {
    // Readable memory that never was a screen, at the same address on each call.
    static char madeUp[64];
    std::lock_guard<std::mutex> hold(lock);
    // Draws 0 to 3 give the odd handles, one in twelve each; the other eight in twelve go to the
    // list.
    const int kind = r.Below(12);
    if (kind == 0) return nullptr;
    if (kind == 1) return reinterpret_cast<glz_screen*>(madeUp);
    if (kind == 2) return reinterpret_cast<glz_screen*>(static_cast<std::uintptr_t>(r.Bits()));
    if (kind == 3)
      return reinterpret_cast<glz_screen*>(static_cast<std::uintptr_t>(r.Bits() | 0xB));
    if (opened.empty()) return nullptr;
    // Mostly the newest screens, which are likely open.
    const int n = static_cast<int>(opened.size());
    // With five screens the usual pick is index 4, 3 or 2. The min keeps the index from going
    // below 0 while there are fewer than three.
    return opened[r.OneIn(3) ? r.Below(n) : n - 1 - r.Below(std::min(n, 3))];
  }
  void Add(glz_screen* screen) {
    std::lock_guard<std::mutex> hold(lock);
    opened.push_back(screen);
  }
  void CloseAll() {
    std::lock_guard<std::mutex> hold(lock);
    // Many of these may be closed already, so this also tries closing the same handle twice.
    for (glz_screen* s : opened) glz_close(s);
    opened.clear();
  }
};

// Holds references, so the Random, the Handles and the scratch path must outlive it.
struct Sequence {
  Random& r;
  Handles& handles;
  const std::string& scratch;
  bool touchLockedPixels;  // only where no other thread may close the screen under the writes
  // Kept from call to call: glz_set_glyphs is handed whatever an earlier read left here, or zeros
  // at first.
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(GLZ_GLYPH_TABLE_SIZE(16) + 64);
};

int Open(Sequence& q) {
  Random& r = q.r;
  // The spare zeroed bytes lie right behind the options, so a size field larger than the options
  // still describes memory that belongs to this record.
  struct {
    glz_open_options options;
    unsigned char more[16];
  } record{};
  record.options = GLZ_OPEN_OPTIONS_INIT;
  glz_open_options& o = record.options;
  static const std::int32_t backends[] = {
      GLZ_BACKEND_HEADLESS, GLZ_BACKEND_HEADLESS, GLZ_BACKEND_HEADLESS, 4, -1, INT_MIN};
  static const std::int32_t modes[] = {0,  0,  1,  2,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 3,  6,  22, -1};
  static const std::int32_t depths[] = {0, 0, 8, 16, 32, 1, 24};
  static const std::int32_t cells[] = {0, 0, 1, 2, 3, 40, 80, 200, -1, 1001, INT_MAX};
  o.backend = r.Pick(backends);
  o.mode = r.Pick(modes);
  o.depth = r.Pick(depths);
  o.flags = r.OneIn(4) ? static_cast<std::uint32_t>(r.Bits()) : 0;
  o.title =
      r.OneIn(3) ? "Заголовок, long enough to be cut somewhere in the middle of its text" : nullptr;
  o.text_columns = r.Pick(cells);
  o.text_rows = r.Pick(cells);
  // From 0 to the whole record inclusive, so the claimed size can cut the options short or run
  // past them, but never past the record.
  if (r.OneIn(5)) o.size = static_cast<std::uint32_t>(r.Below(sizeof record + 1));
  if (r.OneIn(8)) o.header_version = static_cast<std::uint32_t>(r.Bits());
  glz_screen* screen = nullptr;
  // (No null options: they ask for the user's back end, the terminal the tests run in.)
  const int status = glz_open(&o, r.OneIn(30) ? nullptr : &screen);
  // Only a successful open adds a handle; a refused one leaves the list as it was.
  if (status == GLZ_OK) q.handles.Add(screen);
  return status;
}

int Print(Sequence& q) {
  Random& r = q.r;
  std::string text;
  const int n = r.OneIn(10) ? r.Below(6000) : r.Below(200);
  // One byte in eight comes from a short list of control codes, zero and 255, which even random
  // bytes would seldom bring.
  for (int i = 0; i < n; ++i)
    text.push_back(r.OneIn(8) ? static_cast<char>(r.Pick({7, 8, 9, 10, 13, 0, 255}))
                              : static_cast<char>(r.Bits()));
  glz_screen* s = q.handles.Any(r);
  switch (r.Below(3)) {
    case 0:
      return glz_print(s, r.OneIn(30) ? nullptr : text.data(), text.size());
    case 1:
      return glz_print_utf8(s, text.c_str(), r.OneIn(2) ? -1 : static_cast<ptrdiff_t>(text.size()));
    default: {
      // Well-formed Cyrillic, which random bytes hardly ever form, so that whole letters get
      // printed as well.
      const char* russian = "Съешь же ещё этих мягких французских булок, да выпей чаю\n";
      return glz_print_utf8(s, russian, -1);
    }
  }
}

int LockPixels(Sequence& q) {
  Random& r = q.r;
  glz_screen* s = q.handles.Any(r);
  glz_pixels p = GLZ_PIXELS_INIT;
  if (r.OneIn(4)) p.size = static_cast<std::uint32_t>(r.Below(sizeof p + 1));
  const int status = glz_lock_pixels(s, r.OneIn(20) ? nullptr : &p);
  // A shortened record may come back without all its fields filled, so the pixels are touched only
  // when the size covers the full structure.
  if (status == GLZ_OK && q.touchLockedPixels && p.size >= sizeof p && p.pixels) {
    const std::size_t bytes = static_cast<std::size_t>(p.pitch) * p.height;
    // One byte anywhere in the picture is written, then the very last one is flipped. If pitch
    // times height claimed more than the library owns, a sanitizer build would stop here.
    std::memset(p.pixels + r.Bits() % bytes, r.Below(256), 1);
    p.pixels[bytes - 1] ^= 1;
  }
  // Half the time the lock stays held for the calls that follow. The unlock does not look at
  // status, so unlocking after a refused lock is tried too.
  if (r.OneIn(2)) glz_unlock_pixels(s, r.Number(), r.Number());
  return status;
}

int PushEvent(Sequence& q) {
  Random& r = q.r;
  glz_event e = GLZ_EVENT_INIT;
  e.kind = r.OneIn(6) ? r.Number() : r.Below(6);
  e.code = r.OneIn(2) ? r.Below(256) : r.Number();
  e.scan_code = r.Number();
  e.modifiers = static_cast<std::uint32_t>(r.Bits());
  if (r.OneIn(4)) e.size = static_cast<std::uint32_t>(r.Below(sizeof e + 1));
  return glz_push_event(q.handles.Any(r), r.OneIn(20) ? nullptr : &e);
}

int WaitEvent(Sequence& q) {
  Random& r = q.r;
  glz_event e = GLZ_EVENT_INIT;
  // The claimed size is never above the real one, so the library is not told of room that e does
  // not have.
  if (r.OneIn(4)) e.size = static_cast<std::uint32_t>(r.Below(sizeof e + 1));
  glz_screen* s = q.handles.Any(r);
  if (r.OneIn(2)) return glz_wait_key(s, r.OneIn(5) ? nullptr : &e);
  return glz_wait_event(s, r.Pick({0, -1, 1, INT_MIN}), r.OneIn(20) ? nullptr : &e);
}

int Glyphs(Sequence& q) {
  Random& r = q.r;
  const std::int32_t height = r.OneIn(4) ? r.Number() : r.Pick({8, 14, 16});
  // Only heights 1 to 16 go through the macro; any other claims 0 bytes, unless the next line
  // draws another size.
  std::size_t size = height > 0 && height <= 16 ? GLZ_GLYPH_TABLE_SIZE(height) : 0;
  // At most one byte less than the buffer, so a size that does not fit the height can be tried
  // without leaving the buffer.
  if (r.OneIn(4)) size = static_cast<std::size_t>(r.Below(static_cast<int>(q.buffer.size())));
  std::uint8_t* rows = r.OneIn(20) ? nullptr : q.buffer.data();
  glz_screen* s = q.handles.Any(r);
  switch (r.Below(5)) {
    case 0:
      return glz_set_glyphs(s, height, rows, size);
    case 1:
      return glz_get_glyphs(s, height, rows, size);
    case 2:
      return glz_builtin_glyphs(r.Below(4) - 1, height, rows, size);
    case 3:
      return glz_install_glyph_sets(s);
    default:
      // The folder is joined to the file name as adjacent string literals, so the build must
      // define GLIFOZA_FONT_DIR as a quoted string.
      return glz_load_psf2(s,
                           r.OneIn(2) ? GLIFOZA_FONT_DIR "/glifoza-8x16.psf.gz" : "/nonexistent");
  }
}

int Info(Sequence& q) {
  Random& r = q.r;
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  if (r.OneIn(3)) info.size = static_cast<std::uint32_t>(r.Below(sizeof info + 1));
  std::int32_t a = 0, b = 0;
  glz_screen* s = q.handles.Any(r);
  switch (r.Below(4)) {
    case 0:
      return glz_get_info(s, r.OneIn(20) ? nullptr : &info);
    case 1:
      return glz_text_size(s, r.OneIn(3) ? nullptr : &a, &b);
    case 2:
      return glz_get_cursor(s, &a, r.OneIn(3) ? nullptr : &b);
    default:
      return glz_get_text_view(s, &a, &b);
  }
}

int Pixels(Sequence& q) {
  Random& r = q.r;
  glz_screen* s = q.handles.Any(r);
  std::uint32_t v = 0, w = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  switch (r.Below(7)) {
    case 0:
      // C++ leaves the order in which arguments are evaluated open, so another compiler may hand
      // the same draws to different parameters and replay a seed differently.
      return glz_put_pixel(s, r.Number(), r.Number(), r.Colour());
    case 1:
      return glz_get_pixel(s, r.Number(), r.Number(), r.OneIn(10) ? nullptr : &v);
    case 2:
      // Position and size can both be INT_MAX, so adding them in 32 bits would overflow.
      return glz_fill_rect(s, r.Number(), r.Number(), r.Number(), r.Number(), r.Colour());
    case 3:
      return glz_set_colours(s, r.Colour(), r.Colour());
    case 4:
      return glz_get_colours(s, &v, r.OneIn(3) ? nullptr : &w);
    case 5:
      return glz_set_palette(s, r.Number(), static_cast<std::uint8_t>(r.Bits()), 7, 9);
    default:
      return glz_get_palette(s, r.Number(), &red, r.OneIn(3) ? nullptr : &green, &blue);
  }
}

int Text(Sequence& q) {
  Random& r = q.r;
  glz_screen* s = q.handles.Any(r);
  switch (r.Below(5)) {
    case 0:
      return glz_set_cursor(s, r.Number(), r.Number());
    case 1:
      return glz_set_text_view(s, r.Number(), r.Number());
    case 2:
      return glz_clear(s, r.OneIn(3) ? r.Number() : r.Below(4) - 1);
    case 3:
      return glz_newline(s);
    default:
      return glz_set_mode(s, r.OneIn(3) ? r.Number() : r.Pick({0, 1, 2, 7, 12, 13, 14, 18, 21}));
  }
}

int Other(Sequence& q) {
  Random& r = q.r;
  glz_screen* s = q.handles.Any(r);
  switch (r.Below(6)) {
    case 0:
      return glz_wake(s);
    case 1:
      glz_close(s);
      // The close gives no status to pass on, so this stands for one that passes the check.
      return GLZ_OK;
    case 2:
      return glz_beep(s, r.Number(), r.OneIn(2) ? r.Number() : r.Below(3));
    case 3:
      // A quarter of the calls pass null; the rest split evenly between a folder that does not
      // exist and a file in the scratch folder.
      return glz_save_png(s, r.OneIn(4)   ? nullptr
                             : r.OneIn(2) ? "/nonexistent/folder/x.png"
                                          : (q.scratch + "/random.png").c_str());
    case 4: {
      char out[64];
      std::size_t n = 0;
      const char* text = r.OneIn(2) ? "пр\xff" : "привет";
      return glz_utf8_to_cp866(text, r.OneIn(2) ? -1 : r.Below(14), r.OneIn(10) ? nullptr : out,
                               static_cast<std::size_t>(r.Below(65)), r.OneIn(10) ? nullptr : &n);
    }
    default:
      // The text is dropped: the call has only to survive any number.
      glz_status_string(r.Number());
      return glz_check_version(static_cast<std::uint32_t>(r.Bits()));
  }
}

// The calls and how often each comes.
const struct {
  int (*call)(Sequence&);
  int weight;
} kCalls[] = {{Open, 3},   {Print, 6}, {LockPixels, 2}, {PushEvent, 3}, {WaitEvent, 3},
              {Glyphs, 2}, {Info, 3},  {Pixels, 8},     {Text, 4},      {Other, 3}};

// Walks the table, taking each weight off the pick. The weights add up to 37; a pick of 7 loses
// Open's 3 and the remaining 4 is below Print's 6, so Print runs.
int RandomCall(Sequence& q) {
  int total = 0;
  for (const auto& c : kCalls) total += c.weight;
  int pick = q.r.Below(total);
  for (const auto& c : kCalls) {
    if (pick < c.weight) return c.call(q);
    pick -= c.weight;
  }
  // Not reached while the weights are positive, since the pick is below their total.
  return GLZ_OK;
}

// A failed ASSERT leaves only this function, so the sequence goes on with its next call.
void ExpectKnown(int status, int call) {
  ASSERT_TRUE(KnownStatus(status)) << "call " << call << " returned " << status;
  ASSERT_NE(glz_last_error(), nullptr);
  ASSERT_STRNE(glz_status_string(status), "unknown status");
}

TEST(InterfaceRandomCalls, RandomSequencesOnOneThread) {
  const int first = EnvNumber("GLIFOZA_RANDOM_SEED", 1);
  const int runs = EnvNumber("GLIFOZA_RANDOM_RUNS", 120);
  ScratchFolder scratch;
  for (int run = 0; run < runs; ++run) {
    // A failure prints its own seed. Setting that seed with GLIFOZA_RANDOM_RUNS=1 repeats this one
    // sequence.
    SCOPED_TRACE("GLIFOZA_RANDOM_SEED=" + std::to_string(first + run));
    Random r(static_cast<std::uint64_t>(first + run));
    Handles handles;
    Sequence q{r, handles, scratch.path(), true};
    // Opening first gives the calls a screen to work on, though this open may be refused as well.
    Open(q);
    for (int call = 0; call < 300; ++call) ExpectKnown(RandomCall(q), call);
    handles.CloseAll();
  }
}

// Two threads on the same handles: one makes the random calls, the other closes, wakes, waits
// and prints on the same screens at the same time. Outside the contract for all but glz_wake and
// glz_close, so a call may be refused as busy; none may crash or race.
TEST(InterfaceRandomCalls, RandomSequencesOnTwoThreadsSharingTheHandles) {
  const int first = EnvNumber("GLIFOZA_RANDOM_SEED", 1);
  // The default 120 gives 40 runs. The division rounds down, so replaying a single seed here takes
  // GLIFOZA_RANDOM_RUNS=3.
  const int runs = EnvNumber("GLIFOZA_RANDOM_RUNS", 120) / 3;
  ScratchFolder scratch;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("GLIFOZA_RANDOM_SEED=" + std::to_string(first + run));
    Handles handles;
    std::atomic<bool> done{false};
    std::atomic<int> unknown{0};
    std::thread other([&] {
      // The factor sets this thread's seed apart from the main thread's, so that the two do not
      // make the same draws.
      Random r(static_cast<std::uint64_t>(first + run) * 7919u);
      // A folder of its own keeps both threads from saving random.png to the same path.
      ScratchFolder own;
      Sequence q{r, handles, own.path(), false};
      while (!done) {
        glz_screen* s = handles.Any(r);
        glz_event e = GLZ_EVENT_INIT;
        int status = GLZ_OK;
        switch (r.Below(8)) {
          case 0:
            glz_close(s);
            break;
          case 1:
          case 2:
            status = glz_wake(s);
            break;
          case 3:
            status = glz_wait_event(s, -1, &e);
            break;
          case 4:
            status = glz_wait_key(s, &e);
            break;
          // Three draws in eight make any call from the table, on a handle drawn anew.
          default:
            status = RandomCall(q);
        }
        if (!KnownStatus(status)) ++unknown;
      }
    });
    Random r(static_cast<std::uint64_t>(first + run));
    Sequence q{r, handles, scratch.path(), false};
    Open(q);
    for (int call = 0; call < 300; ++call) {
      const int status = RandomCall(q);
      // EXPECT and not ASSERT: returning from here would destroy a thread that is not joined,
      // which ends the whole program.
      EXPECT_TRUE(KnownStatus(status)) << "call " << call << " returned " << status;
      // The other thread keeps closing screens, so new ones are opened along the way.
      if (r.OneIn(10)) Open(q);
    }
    done = true;
    // The other thread looks at done only between calls, so each of its waits must return for this
    // to finish. It has to come before the count is read and the handles go out of scope.
    other.join();
    EXPECT_EQ(unknown.load(), 0) << "statuses the header does not name, on the other thread";
    handles.CloseAll();
  }
}

}  // namespace

// Every allocation and every thread creation of a fixed run of public calls, failed in turn: the
// program replaces the global operator new (which the shared library's allocations reach) and
// pthread_create, counts them over one run, then runs the same calls again in a child process
// once for each of them, with that one failing. Each child must end by itself (no abort, no
// hang), every call must answer with a status (a failure that met a call is GLZ_ERROR_MEMORY or
// GLZ_ERROR_BACKEND, with a message saying so), a call that failed must leave the screen as it
// was, no file may be left behind, and no more memory may be left held at the end than after the
// run without a failure (under AddressSanitizer each child's end is a leak check as well).
//   failure_points headless|window|terminal [FONT] [allocation N | thread N]
// With a point given, only that run is made, in this process (for a debugger); otherwise every
// point in turn, in children. window needs a display; terminal prints to standard output.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <glifoza/glifoza.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// ---- The interposers -----------------------------------------------------------------------

std::atomic<long> allocations{0};  // counted since the run began
std::atomic<long> liveBlocks{0};   // allocated and not yet freed, over the whole process
std::atomic<long> threads{0};
long failAllocation = 0;  // the 1-based allocation to fail; 0 for none
long failThread = 0;
std::atomic<bool> counting{false};  // outside the run (and in its checks) nothing is counted
std::atomic<int> injected{0};       // failures made so far

bool FailThisAllocation() {
  if (!counting.load(std::memory_order_relaxed)) return false;
  if (allocations.fetch_add(1) + 1 != failAllocation) return false;
  injected.fetch_add(1);
  return true;
}

void* Allocate(std::size_t n, std::size_t alignment) {
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t))
    p = std::malloc(n ? n : 1);
  else if (posix_memalign(&p, alignment, n ? n : 1) != 0)
    p = nullptr;
  if (p) liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void Release(void* p) {
  if (!p) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = FailThisAllocation() ? nullptr : Allocate(n, 0);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  void* p = FailThisAllocation() ? nullptr : Allocate(n, static_cast<std::size_t>(a));
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return FailThisAllocation() ? nullptr : Allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return FailThisAllocation() ? nullptr : Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return FailThisAllocation() ? nullptr : Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return FailThisAllocation() ? nullptr : Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (counting.load() && threads.fetch_add(1) + 1 == failThread) {
    injected.fetch_add(1);
    return EAGAIN;
  }
  return real(thread, attributes, body, argument);
}

namespace {

// ---- The run -------------------------------------------------------------------------------

struct Run {
  glz_backend backend = GLZ_BACKEND_HEADLESS;
  bool window = false;
  const char* font = nullptr;
  char folder[256] = "";  // the scratch folder for the pictures
  int faults = 0;         // checks that did not hold
};

// What a program can see of a screen: its record, its picture and its glyph tables.
struct Snapshot {
  glz_screen_info info;
  bool picture;
  int32_t columns, rows, cursorRow, cursorColumn;
  uint8_t glyphs[256 * (8 + 14 + 16)];
  static constexpr std::size_t kPixelBytes = 1280 * 1024 * 4;
  uint8_t pixels[kPixelBytes];
  std::size_t pixelBytes;
};
Snapshot before, after;

void Take(glz_screen* screen, Snapshot& s) {
  const bool was = counting.exchange(false);
  s.info = GLZ_SCREEN_INFO_INIT;
  glz_get_info(screen, &s.info);
  s.columns = s.rows = s.cursorRow = s.cursorColumn = 0;
  glz_text_size(screen, &s.columns, &s.rows);
  glz_get_cursor(screen, &s.cursorRow, &s.cursorColumn);
  uint8_t* at = s.glyphs;
  for (int h : {8, 14, 16}) {
    glz_get_glyphs(screen, h, at, GLZ_GLYPH_TABLE_SIZE(h));
    at += GLZ_GLYPH_TABLE_SIZE(h);
  }
  s.pixelBytes = 0;
  glz_pixels p = GLZ_PIXELS_INIT;
  if (glz_lock_pixels(screen, &p) == GLZ_OK) {
    s.pixelBytes =
        std::min<std::size_t>(static_cast<std::size_t>(p.pitch) * p.height, Snapshot::kPixelBytes);
    std::memcpy(s.pixels, p.pixels, s.pixelBytes);
    glz_unlock_pixels(screen, 0, 0);
  }
  counting.store(was);
}

bool Same(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(&a.info, &b.info, sizeof a.info) == 0 && a.columns == b.columns &&
         a.rows == b.rows && a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         std::memcmp(a.glyphs, b.glyphs, sizeof a.glyphs) == 0 && a.pixelBytes == b.pixelBytes &&
         std::memcmp(a.pixels, b.pixels, a.pixelBytes) == 0;
}

// The answer of one call: a status where a failure met it, the screen unchanged by a failure.
// Statuses the call gives without any failure (in the run without one) are its own.
int Check(Run& run, glz_screen* screen, const char* call, int status, int injectedBefore,
          bool unchanged) {
  const bool met = injected.load() > injectedBefore;
  const bool was = counting.exchange(false);
  if (status != GLZ_OK && met) {
    const char* message = glz_last_error();
    if (status != GLZ_ERROR_MEMORY && status != GLZ_ERROR_BACKEND) {
      std::fprintf(stderr, "  %s: status %s for a failure of memory or threads (\"%s\")\n", call,
                   glz_status_string(status), message);
      ++run.faults;
    } else if (status == GLZ_ERROR_MEMORY && !std::strstr(message, "memory")) {
      std::fprintf(stderr, "  %s: out of memory, but the message says \"%s\"\n", call, message);
      ++run.faults;
    } else if (message[0] == '\0') {
      std::fprintf(stderr, "  %s: %s without a message\n", call, glz_status_string(status));
      ++run.faults;
    }
    if (screen && unchanged) {
      Take(screen, after);
      // A window's own opening runs once the old window has gone (the two never overlap): what
      // fails there leaves the console in charge, as a window that cannot open does.
      const bool console =
          run.window && std::strncmp(call, "glz_set_mode", 12) == 0 && after.info.has_picture == 0;
      if (!Same(before, after) && !console) {
        std::fprintf(stderr, "  %s: failed with %s, and changed the screen\n", call,
                     glz_status_string(status));
        ++run.faults;
      }
    }
  }
  counting.store(was);
  return status;
}

// One call: the screen seen before it, the call, its answer checked.
#define CALL(unchanged, expression)                                                  \
  [&] {                                                                              \
    if (screen) Take(screen, before);                                                \
    const int injectedBefore = injected.load();                                      \
    return Check(run, screen, #expression, (expression), injectedBefore, unchanged); \
  }()

void PrintChart(Run& run, glz_screen* screen) {
  char chart[256 * 3];
  for (int i = 0; i < 256; ++i) {
    chart[3 * i] = static_cast<char>(i);
    chart[3 * i + 1] = chart[3 * i + 2] = ' ';
  }
  CALL(false, glz_print(screen, chart, sizeof chart));
}

void Sequence(Run& run) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = run.backend;
  options.title = "failure points";
  options.flags = GLZ_OPEN_KEEP_SIGNALS;
  glz_screen* screen = nullptr;
  if (CALL(false, glz_open(&options, &screen)) != GLZ_OK) return;
  CALL(false, glz_print(screen, "text mode", 9));
  CALL(false, glz_print_utf8(screen, "Текстовый режим", -1));
  CALL(false, glz_newline(screen));
  // The text console's waits first: what they start once for the process is then there in every
  // run that gets this far, whichever screen later waits.
  glz_event got = GLZ_EVENT_INIT;
  CALL(false, glz_wait_event(screen, 0, &got));
  CALL(true, glz_set_mode(screen, GLZ_MODE_640X350X16));
  CALL(true, glz_install_glyph_sets(screen));
  PrintChart(run, screen);
  CALL(true, glz_put_pixel(screen, 3, 4, 12));
  CALL(true, glz_fill_rect(screen, 10, 10, 50, 20, 9));
  CALL(true, glz_set_palette(screen, 1, 10, 20, 30));
  uint8_t rows[GLZ_GLYPH_TABLE_SIZE(16)];
  CALL(true, glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, 16, rows, sizeof rows));
  CALL(true, glz_set_glyphs(screen, 16, rows, sizeof rows));
  if (run.font) CALL(true, glz_load_psf2(screen, run.font));
  char path[300];
  std::snprintf(path, sizeof path, "%s/one.png", run.folder);
  CALL(true, glz_save_png(screen, path));
  char codes[64];
  size_t converted = 0;
  CALL(true, glz_utf8_to_cp866("Привет, мир", -1, codes, sizeof codes, &converted));
  glz_event key = GLZ_EVENT_INIT;
  key.kind = GLZ_EVENT_KEY;
  key.code = 'k';
  CALL(false, glz_push_event(screen, &key));
  CALL(false, glz_wait_event(screen, 0, &got));
  CALL(false, glz_beep(screen, 440, 20));
  CALL(false, glz_wake(screen));
  CALL(false, glz_wait_event(screen, 0, &got));
  CALL(true, glz_set_mode(screen, GLZ_MODE_640X480X256));
  PrintChart(run, screen);
  CALL(false, glz_print_utf8(screen, "Нажмите любую клавишу", -1));
  std::snprintf(path, sizeof path, "%s/two.png", run.folder);
  CALL(true, glz_save_png(screen, path));
  CALL(false, glz_clear(screen, GLZ_CLEAR_DEFAULT));
  CALL(true, glz_set_mode(screen, GLZ_MODE_TEXT));
  CALL(false, glz_print(screen, "end", 3));
  glz_close(screen);
}

struct Counts {
  long allocations, threads, liveBlocks;
};

Counts RunOnce(Run& run, long allocation, long thread) {
  failAllocation = allocation;
  failThread = thread;
  allocations = 0;
  threads = 0;
  injected = 0;
  counting = true;
  Sequence(run);
  counting = false;
  return {allocations.load(), threads.load(), liveBlocks.load()};
}

// Files the run left in the scratch folder besides the pictures it saves; each is reported and
// removed.
int LeftFiles(const Run& run) {
  int left = 0;
  DIR* folder = opendir(run.folder);
  if (!folder) return 0;
  while (const dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..") || !std::strcmp(name, "one.png") ||
        !std::strcmp(name, "two.png"))
      continue;
    std::fprintf(stderr, "  a file left behind: %s\n", name);
    char path[600];
    std::snprintf(path, sizeof path, "%s/%s", run.folder, name);
    unlink(path);
    ++left;
  }
  closedir(folder);
  return left;
}

// Runs the calls in a child process with the point failing; 0 when every check held.
int RunChild(Run& run, long allocation, long thread, Counts* counts) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // The window back end's text mode is the terminal's: it prints to standard output.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDOUT_FILENO);
    alarm(60);  // a hang is a fault too
    const Counts c = RunOnce(run, allocation, thread);
    if (write(channel[1], &c, sizeof c) != sizeof c) _exit(3);
    std::exit(run.faults ? 1 : 0);
  }
  close(channel[1]);
  Counts c{};
  const bool got = read(channel[0], &c, sizeof c) == sizeof c;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (counts) *counts = c;
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "  the process ended by signal %d (%s)\n", WTERMSIG(status),
                 strsignal(WTERMSIG(status)));
    return 1;
  }
  if (LeftFiles(run) > 0) return 1;
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  struct BackendName {
    const char* name;
    glz_backend backend;
  };
  constexpr BackendName kBackends[] = {{"headless", GLZ_BACKEND_HEADLESS},
                                       {"window", GLZ_BACKEND_WINDOW},
                                       {"terminal", GLZ_BACKEND_TERMINAL}};
  Run run;
  const BackendName* chosen = nullptr;
  for (const BackendName& b : kBackends)
    if (argc >= 2 && std::strcmp(argv[1], b.name) == 0) chosen = &b;
  if (!chosen) {
    std::fprintf(stderr,
                 "usage: failure_points headless|window|terminal [FONT] "
                 "[allocation N | thread N]\n");
    return 2;
  }
  run.backend = chosen->backend;
  run.window = run.backend == GLZ_BACKEND_WINDOW;
  int next = 2;
  if (argc > next && std::strcmp(argv[next], "allocation") != 0 &&
      std::strcmp(argv[next], "thread") != 0)
    run.font = argv[next++];
  const char* scratch = std::getenv("TMPDIR");
  std::snprintf(run.folder, sizeof run.folder, "%s/failure-points.XXXXXX",
                scratch && *scratch ? scratch : "/tmp");
  if (!mkdtemp(run.folder)) {
    std::perror("failure_points: scratch folder");
    return 2;
  }
  auto cleanUp = [&] {
    for (const char* name : {"one.png", "two.png"}) {
      char path[300];
      std::snprintf(path, sizeof path, "%s/%s", run.folder, name);
      unlink(path);
    }
    rmdir(run.folder);
  };

  if (argc > next + 1) {  // one point, in this process
    const long n = std::atol(argv[next + 1]);
    const bool allocation = std::strcmp(argv[next], "allocation") == 0;
    const Counts c = RunOnce(run, allocation ? n : 0, allocation ? 0 : n);
    cleanUp();
    std::printf("%s %ld: %d faults, %ld blocks held at the end\n", argv[next], n, run.faults,
                c.liveBlocks);
    return run.faults ? 1 : 0;
  }

  Counts whole{};
  if (RunChild(run, 0, 0, &whole) != 0) {
    std::fprintf(stderr, "failure_points: the run without a failure did not hold\n");
    cleanUp();
    return 1;
  }
  int failed = 0;
  for (long n = 1; n <= whole.allocations; ++n) {
    Counts c{};
    const int result = RunChild(run, n, 0, &c);
    const bool leaked = result == 0 && c.liveBlocks > whole.liveBlocks;
    if (result != 0 || leaked) {
      std::fprintf(stderr, "allocation %ld of %ld failed: %s\n", n, whole.allocations,
                   leaked ? "memory left held" : "faults above");
      ++failed;
    }
  }
  for (long n = 1; n <= whole.threads; ++n) {
    Counts c{};
    const int result = RunChild(run, 0, n, &c);
    const bool leaked = result == 0 && c.liveBlocks > whole.liveBlocks;
    if (result != 0 || leaked) {
      std::fprintf(stderr, "thread creation %ld of %ld failed: %s\n", n, whole.threads,
                   leaked ? "memory left held" : "faults above");
      ++failed;
    }
  }
  cleanUp();
  std::printf("%s: %ld allocations and %ld thread creations, each failed in turn: %s\n", argv[1],
              whole.allocations, whole.threads,
              failed ? "FAULTS (above)" : "every call answered with a status");
  return failed ? 1 : 0;
}

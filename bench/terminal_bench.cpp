// What the first screen costs on a terminal: the write system calls the console device makes for
// one chart (against the 528 print requests of the chart), and the time to the first glyph on a
// terminal that never answers the cursor query, from the first print and from the program's start.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/demonstration_texts.h"
#include "glyphs/code_page_866.h"
#include "platform/linux/linux_platform.h"
#include "platform/terminal/terminal.h"
#include "screen/console_screen.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "support/chart.h"
#include "support/owned_screen.h"
#include "support/pty_reading.h"

namespace {

using Clock = std::chrono::steady_clock;

void AppendSummary(const char* line) {
  if (const char* path = std::getenv("BENCH_SUMMARY")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s\n", line);
      std::fclose(f);
    }
  }
}

// The title's first letter as the terminal receives it: the first glyph of the first screen.
constexpr Cp866Text kTitle = DemonstrationTitle;
std::string FirstLetterOfTitle() {
  char first[4];
  return std::string(first, static_cast<size_t>(EncodeUtf8(CodePage866[kTitle.bytes[0]], first)));
}

// One iteration's time from the start to the first glyph.
void RecordIteration(benchmark::State& state, std::vector<double>* waits, Clock::time_point start,
                     Clock::time_point seenAt) {
  const double ms = std::chrono::duration<double, std::milli>(seenAt - start).count();
  waits->push_back(ms);
  state.SetIterationTime(ms / 1000.0);
}

// The median of the iterations, as a counter and as the summary line of `whose` start-up.
void ReportFirstGlyph(benchmark::State& state, std::vector<double>* waits, const char* whose) {
  std::sort(waits->begin(), waits->end());
  const double median = (*waits)[waits->size() / 2];
  state.counters["ms_to_first_glyph"] = median;
  char line[128];
  std::snprintf(line, sizeof line,
                "%s start-up without a cursor answer: %.0f ms to the first glyph (goal <= 60 ms)",
                whose, median);
  AppendSummary(line);
}

// A fresh terminal over a pseudo-terminal of 80x25 whose other side is read by a thread: it
// answers the cursor query if told to, and notes when the first byte of `watched` arrives.
struct PtyTerminal {
  int master = -1, slave = -1;
  std::unique_ptr<Terminal> terminal;
  PlatformServices services;
  OwnedScreen screen;
  std::atomic<bool> running{true};
  std::atomic<bool> seen{false};
  Clock::time_point seenAt;
  std::thread reader;

  PtyTerminal(bool answer, std::string watched) {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    openpty(&master, &slave, nullptr, nullptr, &size);
    terminal = std::make_unique<Terminal>(slave, slave);
    services = *LinuxPlatformServices();
    services.console = &terminal->device;
    screen = NewOwnedScreen(&services);
    reader = std::thread([this, answer, watched]() mutable {
      std::string received;
      while (running) {
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[65536];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        if (seen) continue;
        received.append(buffer, static_cast<size_t>(n));
        if (answer && received.find("\x1b[6n") != std::string::npos) {
          [[maybe_unused]] ssize_t w = write(master, "\x1b[1;1R", 6);
          answer = false;
        }
        if (!watched.empty() && received.find(watched) != std::string::npos) {
          seenAt = Clock::now();
          seen = true;
        }
      }
    });
  }
  ~PtyTerminal() {
    screen.reset();  // sends what the terminal gathered
    RestoreTerminal();
    running = false;
    reader.join();
    close(slave);
    close(master);
  }
};

void ChartOnTerminal(benchmark::State& state) {
  PtyTerminal pty(true, "");
  PrintNewline(
      pty.screen.get());  // the first access (terminal set-up, cursor query) is not measured
  FlushConsoleOutput(pty.screen.get());
  const TerminalOutputCounts before = pty.terminal->counted;
  long long charts = 0;
  for (auto _ : state) {
    PrintCharacterChart(pty.screen.get());
    FlushConsoleOutput(pty.screen.get());  // the key wait that follows the chart
    ++charts;
  }
  const TerminalOutputCounts after = pty.terminal->counted;
  const double bytes = static_cast<double>(after.bytes - before.bytes) / charts;
  const double writes = static_cast<double>(after.writeCalls - before.writeCalls) / charts;
  state.counters["bytes_per_chart"] = bytes;
  state.counters["bytes_vs_817"] = bytes / 817.0;
  state.counters["writes_per_chart"] = writes;
  state.counters["writes_per_request"] = writes / 528.0;  // 256 codes, 256 separators, 16 newlines
  const double sizes = static_cast<double>(after.sizeQueries - before.sizeQueries) / charts;
  state.counters["size_queries_per_chart"] = sizes;
  char line[128];
  std::snprintf(line, sizeof line, "terminal chart write calls: %.0f (goal <= 20)", writes);
  AppendSummary(line);
  std::snprintf(line, sizeof line, "terminal size queries (ioctl) per chart: %.0f (goal <= 5)",
                sizes);
  AppendSummary(line);
}
// The chart beeps once (code 7): a quarter of a second of each iteration is the beep's own.
BENCHMARK(ChartOnTerminal)->Unit(benchmark::kMillisecond)->Iterations(8);

// The first screen as the program prints it, on a terminal that never answers where its cursor
// is: from the first print request to the title's first letter arriving at the terminal.
void FirstGlyphWithoutAnAnswer(benchmark::State& state) {
  const std::string watched = FirstLetterOfTitle();
  std::vector<double> waits;
  for (auto _ : state) {
    PtyTerminal pty(false, watched);
    const Clock::time_point start = Clock::now();
    PrintString(pty.screen.get(), kTitle.data(), kTitle.length, true);
    PrintCharacterChart(pty.screen.get());
    FlushConsoleOutput(pty.screen.get());
    while (!pty.seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RecordIteration(state, &waits, start, pty.seenAt);
  }
  ReportFirstGlyph(state, &waits, "terminal");
}
BENCHMARK(FirstGlyphWithoutAnAnswer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same for the whole program, started on a pseudo-terminal that never answers: from the
// fork to the title's first letter. The program is the one built beside this benchmark.
void ProgramFirstGlyphWithoutAnAnswer(benchmark::State& state) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : "";
  program = program.substr(0, program.rfind('/')) + "/../glifoza";
  if (access(program.c_str(), X_OK) != 0) {
    state.SkipWithError("no glifoza beside the benchmarks");
    return;
  }
  const std::string watched = FirstLetterOfTitle();
  std::vector<double> waits;
  for (auto _ : state) {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    const Clock::time_point start = Clock::now();
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string received;
    Clock::time_point seenAt = start;
    while (ReadMore(master, &received, 5000)) {
      if (received.find(watched) != std::string::npos) {
        seenAt = Clock::now();
        break;
      }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
    RecordIteration(state, &waits, start, seenAt);
  }
  ReportFirstGlyph(state, &waits, "program");
}
BENCHMARK(ProgramFirstGlyphWithoutAnAnswer)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

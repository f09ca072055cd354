// Processor time of a waiting program: a key wait that lasts 5 s, on the console (with an input
// that has nothing to give) and on the graphics screen. The waits sleep between polls, so the
// share of one core they use should stay far under 1%.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/shared/virtual_keys.h"
#include "screen/console_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/key_wait.h"
#include "screen/screen_context.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(5);
Clock::time_point keyAt;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A console whose key comes after the wait's length.
int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent* event) {
  if (Clock::now() < keyAt) return 0;
  *event = ConsoleKeyEvent{true, 1, 'a', 30, 'A', 0};
  keyAt = Clock::time_point::max();
  return 1;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void NoBeep(int, int) {}
int NoPath(char*, int) { return 0; }
void NoHandler(ScreenContext*, ConsoleNoticeHandler) {}

ConsoleDevice console{};

// A fresh screen over the console.
ScreenContext* NewBenchScreen() {
  console.readKeyEvent = ReadKeyEvent;
  static const PlatformServices services = {&console, nullptr,          NoBeep,   SleepMs,
                                            NoPath,   VirtualKeyToChar, NoHandler};
  return NewScreenContext(&services);
}

// One line of the `make bench` summary, when it is kept.
void AddToSummary(const char* figure, double sharePercent) {
  const char* file = std::getenv("BENCH_SUMMARY");
  if (file == nullptr) return;
  if (std::FILE* summary = std::fopen(file, "a")) {
    std::fprintf(summary, "%s: %.3f%% of a core (goal 1%%)\n", figure, sharePercent);
    std::fclose(summary);
  }
}

template <typename Wait>
void MeasureWait(benchmark::State& state, const char* figure, Wait wait) {
  ScreenContext* screen = NewBenchScreen();
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    wait(screen);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += ProcessCpuSeconds() - cpuStart;
  }
  state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
  state.counters["cpu_ms"] = 1000.0 * cpu;
  AddToSummary(figure, 100.0 * cpu / wall);
  FreeScreenContext(screen);
}

void BM_ConsoleWaitFiveSeconds(benchmark::State& state) {
  MeasureWait(state, "console key wait of 5 s in the screen layer, the process",
              [](ScreenContext* screen) {
                keyAt = Clock::now() + kWait;
                ConsoleWaitForKey(screen);
              });
}
BENCHMARK(BM_ConsoleWaitFiveSeconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GraphicsWaitFiveSeconds(benchmark::State& state) {
  MeasureWait(state, "graphics key wait of 5 s in the screen layer, the process",
              [](ScreenContext* screen) {
                std::thread window([screen] {
                  std::this_thread::sleep_for(kWait);
                  LockHold hold(screen->lock, LockSide::Window);
                  StoreWindowKeyCode(screen, 'a');
                });
                GraphicsWaitForKey(screen);
                window.join();
              });
}
BENCHMARK(BM_GraphicsWaitFiveSeconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

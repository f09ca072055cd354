// What one chart costs on a terminal: the bytes and write system calls the console device sends
// to a pseudo-terminal, against the 817 bytes of text and the 528 print requests of the chart.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "demo/demonstration.h"
#include "platform/linux_platform.h"
#include "platform/terminal.h"
#include "screen/print_rules.h"
#include "screen/screen_layer.h"

namespace {

// Standard input and output on a pseudo-terminal whose other side is read and thrown away.
struct PtyStdio {
  int master = -1, slave = -1, savedIn = -1, savedOut = -1;
  std::atomic<bool> running{true};
  std::thread drain;

  PtyStdio() {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    openpty(&master, &slave, nullptr, nullptr, &size);
    drain = std::thread([this] {
      char buffer[65536];
      while (running && read(master, buffer, sizeof buffer) > 0) {
      }
    });
    savedIn = dup(0);
    savedOut = dup(1);
    dup2(slave, 0);
    dup2(slave, 1);
  }
  ~PtyStdio() {
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    running = false;
    close(slave);
    close(master);
    drain.join();
  }
};

void ChartOnTerminal(benchmark::State& state) {
  PtyStdio pty;
  InstallPlatformServices(LinuxPlatformServices());
  PrintNewline();  // the first access (terminal set-up, cursor query) is not measured
  const TerminalOutputCounts before = TerminalOutputCounted();
  long long charts = 0;
  for (auto _ : state) {
    PrintCharacterChart();
    ++charts;
  }
  const TerminalOutputCounts after = TerminalOutputCounted();
  RestoreTerminal();
  const double bytes = static_cast<double>(after.bytes - before.bytes) / charts;
  const double writes = static_cast<double>(after.writeCalls - before.writeCalls) / charts;
  state.counters["bytes_per_chart"] = bytes;
  state.counters["bytes_vs_817"] = bytes / 817.0;
  state.counters["writes_per_chart"] = writes;
  state.counters["writes_per_request"] = writes / 528.0;  // 256 codes, 256 separators, 16 newlines
}
// The chart beeps once (code 7): a quarter of a second of each iteration is the beep's own.
BENCHMARK(ChartOnTerminal)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();

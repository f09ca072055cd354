// Drawing on the graphics screen against plain memsets of the same bytes, measured in the same
// run: full screens of text in each cell height, and one whole frame for the window (the text
// drawn, then the 8-bit framebuffer converted into 32-bit ARGB pixels) against a memset of the
// ARGB frame. libtcod's software renderer draws the same 80 x 30 console from the same glyph
// table into the same kind of 32-bit frame. Each ratio is printed at the end and appended to the
// file named by BENCH_SUMMARY. And, under an X server, the processor time of the window thread
// while it shows a still picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "demo/demonstration.h"
#include "platform/linux_platform.h"
#include "screen/graphics_screen.h"
#include "screen/pixel_convert.h"
#include "screen/pixel_path.h"
#include "screen/print_rules.h"
#include "screen/screen_layer.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"

#if GLIFOZA_HAVE_LIBTCOD
#include <SDL.h>
#include <libtcod.h>
#endif

namespace {

// A window that is never shown, so drawing is measured alone.
void* OpenNothing(const WindowRequest*) {
  static int window;
  return &window;
}
void CloseNothing(void*) {}
void PaletteNothing(void*, const Rgb*, int) {}
void LinesNothing(void*, const FramebufferBand*) {}
void PresentNothing(void*) {}
bool EventsNothing(void*) { return false; }
// No waitEvents: the thread looks again every 10 ms, as a backend without its own wait does.
const WindowBackend kNoWindow = {OpenNothing,    CloseNothing,  PaletteNothing, LinesNothing,
                                 PresentNothing, EventsNothing, nullptr,        nullptr};

PlatformServices services;

// The shapes of one benchmark screen: a mode, and the cells drawn on it.
struct TextScreen {
  int mode, cellHeight, columns, rows;
};
constexpr TextScreen k8x16 = {18, 16, 80, 30};  // 640 x 480
constexpr TextScreen k8x14 = {9, 14, 80, 25};   // 640 x 350
constexpr TextScreen k8x8 = {18, 8, 80, 60};    // 640 x 480 with the 8x8 cells

// Glyph rows where neighbouring codes and rows differ, in every table.
void FillGlyphs() {
  for (int h : {8, 14, 16}) {
    GlyphTable& t = GraphicsGlyphTable(h);
    for (int i = 0; i < 256 * h; ++i)
      t.rowBytes[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 3));
  }
}

// A screenful of characters, no control codes among them.
std::vector<std::uint8_t> ScreenText(const TextScreen& shape) {
  std::vector<std::uint8_t> text(shape.columns * shape.rows);
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(32 + i % 224);
  return text;
}

void OpenBenchScreen(const WindowBackend* window, const TextScreen& shape) {
  services = *LinuxPlatformServices();
  services.window = window;
  InstallPlatformServices(&services);
  SetScreenMode(shape.mode, 8, 0, 0, 0);
  FillGlyphs();
  GraphicsScreen* s = CurrentGraphicsScreen();
  if (!s || s->glyphTable->cellHeight == shape.cellHeight) return;
  // Smaller cells on the same screen: the grid follows the table.
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  s->glyphTable = &GraphicsGlyphTable(shape.cellHeight);
  s->textRows = shape.rows;
  textView.last = shape.rows;
}

// The benchmarks that take a pixel path run it as their argument, or skip it on this processor.
bool UsePathOf(benchmark::State& state) {
  const auto path = static_cast<PixelPath>(state.range(0));
  if (!UsePixelPath(path)) {
    state.SkipWithError("this processor lacks the path");
    return false;
  }
  state.SetLabel(PixelPathName(path));
  return true;
}

// The machine is shared: each figure is the fastest of several repetitions.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
void Repeated(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", Fastest);
}

void PathArguments(benchmark::internal::Benchmark* b) {
  for (PixelPath p : AllPixelPaths) b->Arg(static_cast<int>(p));
  Repeated(b);
}

void DrawScreenOfText(benchmark::State& state, const TextScreen& shape) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(&kNoWindow, shape);
  const std::vector<std::uint8_t> text = ScreenText(shape);
  for (auto _ : state) {
    PlaceCursor(1, 1);
    PrintString(text.data(), static_cast<int>(text.size()), false);
    benchmark::DoNotOptimize(PagePixels(CurrentGraphicsScreen(), 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * shape.columns * shape.rows);
  CloseGraphicsScreen();
  UsePixelPath(DefaultPixelPath());
}

void BM_Text80x30Cells8x16(benchmark::State& state) { DrawScreenOfText(state, k8x16); }
void BM_Text80x25Cells8x14(benchmark::State& state) { DrawScreenOfText(state, k8x14); }
void BM_Text80x60Cells8x8(benchmark::State& state) { DrawScreenOfText(state, k8x8); }
BENCHMARK(BM_Text80x30Cells8x16)->Apply(PathArguments);
BENCHMARK(BM_Text80x25Cells8x14)->Apply(PathArguments);
BENCHMARK(BM_Text80x60Cells8x8)->Apply(PathArguments);

void MemsetBytes(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> frame(bytes);
  for (auto _ : state) {
    std::memset(frame.data(), static_cast<int>(state.iterations() & 1), frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
void BM_Memset640x480(benchmark::State& state) { MemsetBytes(state, 640 * 480); }
void BM_Memset640x350(benchmark::State& state) { MemsetBytes(state, 640 * 350); }
void BM_MemsetArgbFrame640x480(benchmark::State& state) { MemsetBytes(state, 640 * 480 * 4); }
BENCHMARK(BM_Memset640x480)->Apply(Repeated);
BENCHMARK(BM_Memset640x350)->Apply(Repeated);
BENCHMARK(BM_MemsetArgbFrame640x480)->Apply(Repeated);

// The window's palette as 32-bit ARGB pixels.
void ArgbTable(const GraphicsScreen* s, std::uint32_t* table) {
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = s->activePalette[i];
    table[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
  }
}

// One whole frame: the screen of text drawn, then every line converted into ARGB pixels, as the
// window does with the lines a request changed.
void BM_FrameToArgb80x30(benchmark::State& state) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(&kNoWindow, k8x16);
  GraphicsScreen* s = CurrentGraphicsScreen();
  const std::vector<std::uint8_t> text = ScreenText(k8x16);
  std::uint32_t table[256];
  ArgbTable(s, table);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(s->width) * s->height);
  for (auto _ : state) {
    PlaceCursor(1, 1);
    PrintString(text.data(), static_cast<int>(text.size()), false);
    const std::uint8_t* page = PagePixels(s, 0);
    for (int line = 0; line < s->height; ++line)
      ConvertIndexedPixels(argb.data() + line * s->width, page + line * s->pitch, s->width, table);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
  CloseGraphicsScreen();
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_FrameToArgb80x30)->Apply(PathArguments);

// The drawing rule written out pixel by pixel, a branch for each bit.
void BM_LiteralPerPixelLoop(benchmark::State& state) {
  FillGlyphs();
  const GlyphTable& t = GraphicsGlyphTable(16);
  const std::vector<std::uint8_t> text = ScreenText(k8x16);
  std::vector<std::uint8_t> frame(640 * 480);
  for (auto _ : state) {
    for (int row = 0; row < 30; ++row)
      for (int column = 0; column < 80; ++column) {
        const int code = text[row * 80 + column];
        for (int r = 0; r < 16; ++r) {
          const std::uint8_t g = t.rowBytes[code * 16 + r];
          for (int k = 0; k < 8; ++k)
            frame[(row * 16 + r) * 640 + column * 8 + k] = (g >> k) & 1 ? 15 : 0;
        }
      }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 80 * 30);
}
BENCHMARK(BM_LiteralPerPixelLoop);

#if GLIFOZA_HAVE_LIBTCOD
// libtcod's software renderer: the same 80 x 30 console, a tileset built in memory from our own
// glyph table, the whole console rendered into a 32-bit RGBA surface each time (no cache), the
// same 640 x 480 x 4 bytes as glifoza's ARGB frame.
void BM_LibtcodRenderToSurface(benchmark::State& state) {
  FillGlyphs();
  const GlyphTable& t = GraphicsGlyphTable(16);
  TCOD_Tileset* tileset = TCOD_tileset_new(8, 16);
  std::vector<TCOD_ColorRGBA> tile(8 * 16);
  for (int code = 0; code < 256; ++code) {
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool lit = (t.rowBytes[code * 16 + r] >> k) & 1;
        tile[r * 8 + k] = lit ? TCOD_ColorRGBA{255, 255, 255, 255} : TCOD_ColorRGBA{0, 0, 0, 0};
      }
    if (TCOD_tileset_set_tile_(tileset, code, tile.data()) < 0) state.SkipWithError("tileset");
  }
  TCOD_Console* console = TCOD_console_new(80, 30);
  const std::vector<std::uint8_t> text = ScreenText(k8x16);
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 80; ++column)
      TCOD_console_put_char_ex(console, column, row, text[row * 80 + column],
                               TCOD_color_t{255, 255, 255}, TCOD_color_t{0, 0, 0});
  SDL_Surface* surface = nullptr;
  for (auto _ : state) {
    if (TCOD_tileset_render_to_surface(tileset, console, nullptr, &surface) < 0) {
      state.SkipWithError("render");
      break;
    }
    benchmark::DoNotOptimize(surface->pixels);
  }
  state.SetItemsProcessed(state.iterations() * 80 * 30);
  if (surface) SDL_FreeSurface(surface);
  TCOD_console_delete(console);
  TCOD_tileset_delete(tileset);
}
BENCHMARK(BM_LibtcodRenderToSurface)->Apply(Repeated);
#endif

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The real window showing the chart, left alone for 5 s: the main thread sleeps, so the
// process's processor time is the window thread's. Needs an X server (bench/window_idle.sh).
void BM_WindowThreadStillPicture(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run bench/window_idle.sh, which starts Xvfb");
    return;
  }
  OpenBenchScreen(SdlWindowBackend(), k8x16);
  if (!GraphicsScreenOpen()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  PrintCharacterChart();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // first presentation settles
  double busy = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    busy = ProcessCpuSeconds() - before;
  }
  state.counters["cpu_percent_of_one_core"] = busy / 5.0 * 100.0;
  CloseGraphicsScreen();
}
BENCHMARK(BM_WindowThreadStillPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps the fastest repetition of every benchmark besides showing them as usual, so the ratios
// are taken between figures of this one run.
class FastestTimes : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !fastest)) continue;
      const double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The name without its repetition count: the function and its argument.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      auto [at, added] = seconds.emplace(name, s);
      if (!added) at->second = std::min(at->second, s);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Of(const std::string& name) const {
    auto at = seconds.find(name);
    return at == seconds.end() ? 0 : at->second;
  }
};

void Summarise(const FastestTimes& times) {
  const std::string path = std::to_string(static_cast<int>(DefaultPixelPath()));
  struct Figure {
    const char* line;
    std::string measured, baseline;
    const char* goal;
  };
  const Figure figures[] = {
      {"text 80x30 8x16 vs memset", "BM_Text80x30Cells8x16/" + path, "BM_Memset640x480", "2x"},
      {"text 80x25 8x14 vs memset", "BM_Text80x25Cells8x14/" + path, "BM_Memset640x350", "2.5x"},
      {"text 80x60 8x8 vs memset", "BM_Text80x60Cells8x8/" + path, "BM_Memset640x480", "2.5x"},
      {"frame draw + ARGB conversion vs memset of the ARGB frame", "BM_FrameToArgb80x30/" + path,
       "BM_MemsetArgbFrame640x480", "3x"},
  };
  std::FILE* summary = nullptr;
  if (const char* file = std::getenv("BENCH_SUMMARY")) summary = std::fopen(file, "a");
  auto emit = [&](const std::string& line) {
    std::printf("%s\n", line.c_str());
    if (summary) std::fprintf(summary, "%s\n", line.c_str());
  };
  char text[256];
  std::printf("\nRatios from this run (%s path):\n", PixelPathName(DefaultPixelPath()));
  for (const Figure& f : figures) {
    const double a = times.Of(f.measured), b = times.Of(f.baseline);
    if (a <= 0 || b <= 0) continue;
    std::snprintf(text, sizeof text, "%s: %.2fx (goal %s)", f.line, a / b, f.goal);
    emit(text);
  }
  const double tcod = times.Of("BM_LibtcodRenderToSurface");
  const double frame = times.Of("BM_FrameToArgb80x30/" + path);
  if (tcod > 0 && frame > 0) {
    std::snprintf(text, sizeof text,
                  "libtcod software renderer vs glifoza, 80x30 console to a 640x480 32-bit "
                  "frame: glifoza %.0fx faster (goal 40x)",
                  tcod / frame);
    emit(text);
  }
  // Every path's own figures, for the reader; the summary carries the chosen path's.
  for (PixelPath p : AllPixelPaths) {
    const std::string n = std::to_string(static_cast<int>(p));
    const double text16 = times.Of("BM_Text80x30Cells8x16/" + n);
    const double whole = times.Of("BM_FrameToArgb80x30/" + n);
    if (text16 <= 0 || whole <= 0) continue;
    std::printf("  %s: text 80x30 8x16 %.2fx memset, frame %.2fx memset of the ARGB frame\n",
                PixelPathName(p), text16 / times.Of("BM_Memset640x480"),
                whole / times.Of("BM_MemsetArgbFrame640x480"));
  }
  if (summary) std::fclose(summary);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  Summarise(times);
  benchmark::Shutdown();
  return 0;
}

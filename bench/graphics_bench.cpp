// Drawing on the graphics screen against plain memsets of the same bytes: full screens of text in
// each cell height, each path on its own, and as ratios timed alternately with their memset in the
// same repetitions (bench/alternated_ratio.h). libtcod's software renderer draws the same 80 x 30
// console from the same glyph table into the same kind of 32-bit frame as glifoza's drawing plus
// conversion. Under an X server (bench/window_frame.sh), the real window: its thread's processor
// time per full frame, with 16 and with 256 colours, and print throughput with it open. The
// figures of the chosen path go into the file named by BENCH_SUMMARY.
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

#include "alternated_ratio.h"
#include "platform/headless/headless_platform.h"
#include "platform/linux/linux_platform.h"
#include "platform/sdl_window/sdl_window.h"
#include "screen/graphics_screen.h"
#include "screen/pixels/cell_blit.h"
#include "screen/pixels/pixel_convert.h"
#include "screen/pixels/pixel_path.h"
#include "screen/screen_context.h"
#include "screen/text/print_rules.h"
#include "screen/window/screen_window.h"
#include "screen/window/window_picture.h"
#include "support/chart.h"

#if GLIFOZA_HAVE_LIBTCOD
#include <SDL.h>
#include <libtcod.h>
#endif

namespace {

// A window that is never shown (the headless back end's), so drawing is measured alone. It has
// no waitEvents: the thread looks again every 10 ms, as a backend without its own wait does.
const WindowBackend* const kNoWindow = HiddenWindowBackend();

PlatformServices services;
// The screen the benchmarks draw on; each opening makes it anew.
ScreenContext* benchScreen = nullptr;
void NoBeep(int, int) {}

// The summary lines of this run, printed at the end.
std::vector<std::string> summary;
void Summary(const std::string& figure, const std::string& value, const std::string& goal) {
  summary.push_back(figure + "\n" + value + "\n" + goal);
}

// The shapes of one benchmark screen: a mode, and the cells drawn on it.
struct TextScreen {
  int mode, cellHeight, columns, rows;
};
constexpr TextScreen k8x16 = {18, 16, 80, 30};  // 640 x 480
constexpr TextScreen k8x14 = {9, 14, 80, 25};   // 640 x 350
constexpr TextScreen k8x8 = {18, 8, 80, 60};    // 640 x 480 with the 8x8 cells

// Glyph rows where neighbouring codes and rows differ, in every table.
void FillGlyphs() {
  if (!benchScreen) {
    services = *LinuxPlatformServices();
    benchScreen = NewScreenContext(&services);
  }
  for (int h : GlyphCellHeights) {
    GlyphTable& t = *GraphicsGlyphTable(benchScreen, h);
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

bool OpenBenchScreen(const WindowBackend* window, const TextScreen& shape, int flags = 0) {
  FreeScreenContext(benchScreen);
  services = *LinuxPlatformServices();
  services.window = window;
  services.beep = NoBeep;
  benchScreen = NewScreenContext(&services);
  SetScreenMode(benchScreen, shape.mode, 8, 0, flags);
  FillGlyphs();
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  if (!s) return false;
  if (s->glyphTable->cellHeight == shape.cellHeight) return true;
  // Smaller cells on the same screen: the grid follows the table.
  std::lock_guard<ScreenLock> hold(benchScreen->lock);
  s->glyphTable = GraphicsGlyphTable(benchScreen, shape.cellHeight);
  s->textRows = shape.rows;
  benchScreen->textView.last = shape.rows;
  return true;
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

void PathArguments(benchmark::internal::Benchmark* b) {
  for (PixelPath p : AllPixelPaths) b->Arg(static_cast<int>(p));
}

// A ratio benchmark does its own repetitions inside one iteration.
void RatioArguments(benchmark::internal::Benchmark* b) {
  PathArguments(b);
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

void SetRatioCounters(benchmark::State& state, const RatioFigure& f) {
  state.counters["ratio"] = f.median;
  state.counters["lowest"] = f.low;
  state.counters["highest"] = f.high;
  state.counters["work_us"] = f.work * 1e6;
  state.counters["baseline_us"] = f.baseline * 1e6;
}

bool ChosenPath(benchmark::State& state) {
  return static_cast<PixelPath>(state.range(0)) == DefaultPixelPath();
}

// ---- Text against memset -------------------------------------------------------------------

void PrintScreenOfText(const std::vector<std::uint8_t>& text) {
  PlaceCursor(benchScreen, 1, 1);
  PrintString(benchScreen, text.data(), static_cast<int>(text.size()), false);
  benchmark::DoNotOptimize(PagePixels(CurrentGraphicsScreen(benchScreen), 0)[0]);
}

void DrawScreenOfText(benchmark::State& state, const TextScreen& shape) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, shape);
  const std::vector<std::uint8_t> text = ScreenText(shape);
  for (auto _ : state) PrintScreenOfText(text);
  state.SetItemsProcessed(state.iterations() * shape.columns * shape.rows);
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}

void BM_Text80x30Cells8x16(benchmark::State& state) { DrawScreenOfText(state, k8x16); }
void BM_Text80x25Cells8x14(benchmark::State& state) { DrawScreenOfText(state, k8x14); }
void BM_Text80x60Cells8x8(benchmark::State& state) { DrawScreenOfText(state, k8x8); }
BENCHMARK(BM_Text80x30Cells8x16)->Apply(PathArguments);
BENCHMARK(BM_Text80x25Cells8x14)->Apply(PathArguments);
BENCHMARK(BM_Text80x60Cells8x8)->Apply(PathArguments);

struct MemsetOf {
  std::vector<std::uint8_t> frame;
  int value = 0;
  explicit MemsetOf(std::size_t bytes) : frame(bytes) {}
  void operator()() {
    std::memset(frame.data(), value ^= 1, frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
};

void MemsetBytes(benchmark::State& state, std::size_t bytes) {
  MemsetOf memset(bytes);
  for (auto _ : state) memset();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
void BM_Memset640x480(benchmark::State& state) { MemsetBytes(state, 640 * 480); }
void BM_Memset640x350(benchmark::State& state) { MemsetBytes(state, 640 * 350); }
BENCHMARK(BM_Memset640x480);
BENCHMARK(BM_Memset640x350);

// The screen of text and a memset of its framebuffer, alternately: the same bytes in the same
// place under the same lock, so where the pages lie in the caches weighs on both alike.
void TextVsMemset(benchmark::State& state, const TextScreen& shape, const char* figure,
                  const char* goal) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, shape);
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  const std::vector<std::uint8_t> text = ScreenText(shape);
  const std::size_t bytes = static_cast<std::size_t>(s->height) * s->pitch;
  int value = 0;
  const auto memset = [&] {
    std::lock_guard<ScreenLock> hold(benchScreen->lock);
    std::memset(PagePixels(s, 0), value ^= 1, bytes);
    benchmark::ClobberMemory();
  };
  RatioFigure f;
  for (auto _ : state) f = AlternatedRatio([&] { PrintScreenOfText(text); }, memset);
  SetRatioCounters(state, f);
  if (ChosenPath(state)) Summary(figure, RatioText(f), goal);
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
void BM_RatioText80x30Cells8x16(benchmark::State& state) {
  TextVsMemset(state, k8x16, "text 80x30 8x16 vs memset", "<= 1.5x");
}
void BM_RatioText80x25Cells8x14(benchmark::State& state) {
  TextVsMemset(state, k8x14, "text 80x25 8x14 vs memset", "<= 1.75x");
}
void BM_RatioText80x60Cells8x8(benchmark::State& state) {
  TextVsMemset(state, k8x8, "text 80x60 8x8 vs memset", "<= 1.75x");
}
BENCHMARK(BM_RatioText80x30Cells8x16)->Apply(RatioArguments);
BENCHMARK(BM_RatioText80x25Cells8x14)->Apply(RatioArguments);
BENCHMARK(BM_RatioText80x60Cells8x8)->Apply(RatioArguments);

// The same screenful printed one character a request, against one request for all of it: the
// cost of a character in a print of its own over its cost in a bulk print.
void BM_RatioOneCharacterPrints(benchmark::State& state) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, k8x16);
  const std::vector<std::uint8_t> text = ScreenText(k8x16);
  RatioFigure f;
  for (auto _ : state)
    f = AlternatedRatio(
        [&] {
          PlaceCursor(benchScreen, 1, 1);
          for (const std::uint8_t& c : text) PrintString(benchScreen, &c, 1, false);
          benchmark::DoNotOptimize(PagePixels(CurrentGraphicsScreen(benchScreen), 0)[0]);
        },
        [&] { PrintScreenOfText(text); });
  SetRatioCounters(state, f);
  // What a cell costs when it is drawn alone with nothing around it: no request, no lock, no
  // cursor, only its 16 rows, each looked up as 8 pixels and stored where it goes. No print of a
  // single character can cost less than this.
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  const std::uint8_t* glyphs = GraphicsGlyphTable(benchScreen, 16)->rowBytes;
  std::uint64_t rows[256];
  for (int bits = 0; bits < 256; ++bits) {
    std::uint64_t pixels = 0;
    for (int k = 0; k < 8; ++k)
      pixels |= std::uint64_t{(bits >> (7 - k)) & 1 ? 15u : 1u} << (8 * k);
    rows[bits] = pixels;
  }
  const RatioFigure floor = AlternatedRatio(
      [&] {
        std::uint8_t* page = PagePixels(s, 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
          std::uint8_t* at = page + (i / 80) * 16 * static_cast<std::size_t>(s->pitch) + i % 80 * 8;
          const std::uint8_t* glyph = glyphs + text[i] * 16;
          for (int r = 0; r < 16; ++r) std::memcpy(at + r * s->pitch, &rows[glyph[r]], 8);
        }
        benchmark::ClobberMemory();
      },
      [&] { PrintScreenOfText(text); });
  state.counters["floor_ratio"] = floor.median;
  // The same cells drawn alone by the path's own form for a lone cell, the one a print takes:
  // where it beats the looked-up rows, it is the floor.
  const LoneCellForm lone = LoneCellFormFor(static_cast<PixelPath>(state.range(0)), 16);
  const auto foreground = static_cast<std::uint8_t>(s->foreground);
  const auto background = static_cast<std::uint8_t>(s->background);
  const RatioFigure pathFloor = AlternatedRatio(
      [&] {
        std::uint8_t* page = PagePixels(s, 0);
        for (std::size_t i = 0; i < text.size(); ++i)
          lone(page + (i / 80) * 16 * static_cast<std::size_t>(s->pitch) + i % 80 * 8, s->pitch,
               glyphs + text[i] * 16, s->expandedRows, foreground, background);
        benchmark::ClobberMemory();
      },
      [&] { PrintScreenOfText(text); });
  state.counters["path_floor_ratio"] = pathFloor.median;
  // The cost of one call by itself, in repetitions of a screenful printed a character a call.
  std::vector<double> perCall;
  for (int r = 0; r < 15; ++r) {
    const auto start = std::chrono::steady_clock::now();
    PlaceCursor(benchScreen, 1, 1);
    for (const std::uint8_t& c : text) PrintString(benchScreen, &c, 1, false);
    benchmark::DoNotOptimize(PagePixels(CurrentGraphicsScreen(benchScreen), 0)[0]);
    perCall.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(text.size()));
  }
  const RatioFigure call = MedianOf(perCall);
  state.counters["ns_per_call"] = call.median;
  if (ChosenPath(state)) {
    Summary(
        "one-character print, the screen layer's print of one cell of 8-bit 8x16 text, per call",
        RatioText(call, " ns", 1) + ", " + RatioText(f) + " a character of a bulk print",
        "none, retired: a fixed cost per request over a bulk print at memory speed");
    Summary(
        "the floor of that figure: one cell drawn alone, its 16 rows stored and nothing else, "
        "vs a bulk print, per character",
        RatioText(floor), "none, the one-character figure's floor");
    Summary(
        "the same floor with the lone-cell form of the chosen path, vs a bulk print, per "
        "character",
        RatioText(pathFloor), "none, the one-character figure's floor");
  }
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_RatioOneCharacterPrints)->Apply(RatioArguments);

// ---- Conversion into 32-bit pixels -----------------------------------------------------------

// The window's palette as 32-bit ARGB pixels.
void FillArgbTable(const GraphicsScreen* s, PixelTable* table) {
  std::uint32_t entries[256];
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = s->activePalette[i];
    entries[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
  }
  FillPixelTable(table, entries);
}

// A 640 x 480 picture of 256 colours: every stretch of 16 pixels holds 16 different values, and
// every line all 256.
void FillWithAllColours(std::uint8_t* pixels, int width, int height, int pitch) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * pitch + x] = static_cast<std::uint8_t>(x * 17 + y);
}

struct ArgbFrame {
  GraphicsScreen* screen;
  PixelTable table;
  std::vector<std::uint32_t> argb;
  explicit ArgbFrame(GraphicsScreen* s)
      : screen(s), argb(static_cast<std::size_t>(s->width) * s->height) {
    FillArgbTable(s, &table);
  }
  void Convert(const std::uint8_t* page) {
    for (int line = 0; line < screen->height; ++line)
      ConvertIndexedPixels(argb.data() + line * screen->width, page + line * screen->pitch,
                           screen->width, table);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
};

// One whole frame: the screen of text drawn, then every line converted into ARGB pixels, as the
// window does with the lines a request changed.
void BM_FrameToArgb80x30(benchmark::State& state) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, k8x16);
  ArgbFrame frame(CurrentGraphicsScreen(benchScreen));
  const std::vector<std::uint8_t> text = ScreenText(k8x16);
  for (auto _ : state) {
    PrintScreenOfText(text);
    frame.Convert(PagePixels(frame.screen, 0));
  }
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_FrameToArgb80x30)->Apply(PathArguments);

// The conversion alone of a 640 x 480 frame of 256 colours against one of the 16-colour text.
void BM_RatioConvert256Vs16Colours(benchmark::State& state) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, k8x16);
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  PrintScreenOfText(ScreenText(k8x16));
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(s->height) * s->pitch);
  FillWithAllColours(colours.data(), s->width, s->height, s->pitch);
  ArgbFrame frame(s);
  RatioFigure f;
  for (auto _ : state)
    f = AlternatedRatio([&] { frame.Convert(colours.data()); },
                        [&] { frame.Convert(PagePixels(s, 0)); });
  SetRatioCounters(state, f);
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_RatioConvert256Vs16Colours)->Apply(RatioArguments);

// The window's conversion of a full 640x480 frame of the 16-colour text onto a surface of the
// picture shown 2, 3 and 4 times larger (each pixel written to its block in the same pass), each
// against the same frame converted at 1x, in turns: what a window in full screen pays per frame
// over the framed window, for the conversion (the upload is the display server's work).
struct ScaledFrame {
  WindowPicture picture;
  std::vector<std::uint32_t> surface;
  FramebufferBand band;
  ScaledFrame(GraphicsScreen* s, int scale)
      : surface(static_cast<std::size_t>(s->width) * s->height * scale * scale),
        band{PagePixels(s, 0), s->pitch, 1, 0, s->height} {
    StartWindowPicture(&picture, ArgbPixels, s->width, s->height, 1);
    SetPictureColours(&picture, s->activePalette, 256);
    SetPictureScale(&picture, scale);
  }
  void Show() {
    ShowBand(&picture, band, surface.data(),
             static_cast<std::size_t>(picture.width) * picture.scale);
    picture.changed = {};
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
};

void BM_RatioScaledConversion(benchmark::State& state) {
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, k8x16);
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  PrintScreenOfText(ScreenText(k8x16));
  ScaledFrame one(s, 1), two(s, 2), three(s, 3), four(s, 4);
  RatioFigure f2, f3, f4;
  for (auto _ : state) {
    f2 = AlternatedRatio([&] { two.Show(); }, [&] { one.Show(); });
    f3 = AlternatedRatio([&] { three.Show(); }, [&] { one.Show(); });
    f4 = AlternatedRatio([&] { four.Show(); }, [&] { one.Show(); });
  }
  state.counters["ratio_2x"] = f2.median;
  state.counters["ratio_3x"] = f3.median;
  state.counters["ratio_4x"] = f4.median;
  state.counters["us_1x"] = f2.baseline * 1e6;
  state.counters["us_2x"] = f2.work * 1e6;
  state.counters["us_4x"] = f4.work * 1e6;
  if (ChosenPath(state)) {
    const auto times = [](const RatioFigure& f) {
      char text[64];
      std::snprintf(text, sizeof text, " [%.0f us vs %.0f us]", f.work * 1e6, f.baseline * 1e6);
      return std::string(text);
    };
    Summary(
        "the window's conversion alone of a full 640x480 frame at 2x (1280x960) vs at 1x, the "
        "same frame onto a surface in memory",
        RatioText(f2) + times(f2),
        "none: it writes 4x the bytes; the goal is on the window thread's frame (window_scaled)");
    Summary("the same at 3x (1920x1440) vs at 1x", RatioText(f3) + times(f3), "none: 9x the bytes");
    Summary("the same at 4x (2560x1920) vs at 1x", RatioText(f4) + times(f4),
            "none: 16x the bytes");
  }
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_RatioScaledConversion)->Apply(RatioArguments);

// The drawing rule written out pixel by pixel, a branch for each bit.
void BM_LiteralPerPixelLoop(benchmark::State& state) {
  FillGlyphs();
  const GlyphTable& t = *GraphicsGlyphTable(benchScreen, 16);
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
// same 640 x 480 x 4 bytes as glifoza's ARGB frame; alternately with glifoza's frame (the text
// drawn and converted).
void BM_RatioLibtcodVsFrame(benchmark::State& state) {
  constexpr int kFramesPerRender = 32;
  if (!UsePathOf(state)) return;
  OpenBenchScreen(kNoWindow, k8x16);
  ArgbFrame frame(CurrentGraphicsScreen(benchScreen));
  const GlyphTable& t = *GraphicsGlyphTable(benchScreen, 16);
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
  RatioFigure f;
  for (auto _ : state)
    f = AlternatedRatio(
        [&] {
          TCOD_tileset_render_to_surface(tileset, console, nullptr, &surface);
          if (surface) benchmark::DoNotOptimize(surface->pixels);
        },
        [&] {
          // As many of glifoza's frames as take about as long, so that each side runs warm.
          for (int i = 0; i < kFramesPerRender; ++i) {
            PrintScreenOfText(text);
            frame.Convert(PagePixels(frame.screen, 0));
          }
        },
        9, 0.1);
  f.median *= kFramesPerRender, f.low *= kFramesPerRender, f.high *= kFramesPerRender;
  f.baseline /= kFramesPerRender;
  SetRatioCounters(state, f);
  if (ChosenPath(state))
    Summary(
        "libtcod software renderer vs glifoza's internal 8-bit drawing plus conversion, 80x30 "
        "console to a 640x480 32-bit frame",
        "glifoza " + RatioText(f, "x", 0) + " faster", ">= 40x faster");
  if (surface) SDL_FreeSurface(surface);
  TCOD_console_delete(console);
  TCOD_tileset_delete(tileset);
  CloseGraphicsScreen(benchScreen);
  UsePixelPath(DefaultPixelPath());
}
BENCHMARK(BM_RatioLibtcodVsFrame)->Apply(RatioArguments);
#endif

// ---- The real window (bench/window_frame.sh starts Xvfb and sets GLIFOZA_BENCH_WINDOW) --------

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
// The processor time of every thread but this one: the window's thread (the process's other
// threads sleep).
double OtherThreadsSeconds() {
  return Seconds(CLOCK_PROCESS_CPUTIME_ID) - Seconds(CLOCK_THREAD_CPUTIME_ID);
}

bool OpenRealWindow(benchmark::State& state, const TextScreen& shape, int flags = 0) {
  if (!std::getenv("GLIFOZA_BENCH_WINDOW") || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X server: run bench/window_frame.sh, which starts Xvfb");
    return false;
  }
  if (!OpenBenchScreen(SdlWindowBackend(), shape, flags)) {
    state.SkipWithError("no window could be opened");
    return false;
  }
  return true;
}

// Waits until the window's thread has taken every marked line.
void WaitForHandOver(GraphicsScreen* s) {
  for (;;) {
    {
      std::lock_guard<ScreenLock> hold(benchScreen->lock);
      const std::uint8_t* marks = s->changedLines.get();
      const int lines = s->height * s->lineRepeat;
      if (std::find(marks, marks + lines, 1) == marks + lines) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
}

// One run of full frames: the window thread's processor time per frame, and the wall time from
// one frame to the next.
struct FrameRun {
  double cpu = 0, period = 0;  // seconds
};

// `frames` full frames, the framebuffer set to each of the two pictures in turn (they differ in
// every pixel, so every line really changes) and every line marked; the next frame only once the
// thread has taken the last one. The thread's last present is over well within the final pause.
FrameRun WindowFrames(GraphicsScreen* s, const std::vector<std::uint8_t> (&pictures)[2],
                      int frames) {
  using Clock = std::chrono::steady_clock;
  {
    std::lock_guard<ScreenLock> hold(benchScreen->lock);
    std::memcpy(PagePixels(s, 0), pictures[1].data(), pictures[1].size());
    MarkChangedLines(s, 0, s->height);
  }
  WaitForHandOver(s);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double before = OtherThreadsSeconds();
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    {
      std::lock_guard<ScreenLock> hold(benchScreen->lock);
      std::memcpy(PagePixels(s, 0), pictures[i % 2].data(), pictures[i % 2].size());
      MarkChangedLines(s, 0, s->height);
    }
    WaitForHandOver(s);
  }
  const auto end = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return {(OtherThreadsSeconds() - before) / frames,
          std::chrono::duration<double>(end - start).count() / frames};
}

// What the machine allows a frame on this thread, after the same idle gaps as the window's
// frames: the bare memory traffic of one (read 640 x 480 bytes, write 640 x 480 x 4), and the
// processor time of one sleep and wake (the window thread sleeps at least twice a frame: between
// frames, and while the server takes the picture).
struct MachineLimit {
  double traffic = 0, sleep = 0;  // seconds, medians over the frames
};

MachineLimit BareFrames(double period, int frames) {
  static std::vector<std::uint8_t> from(640 * 480, 7);
  static std::vector<std::uint32_t> to(640 * 480);
  std::vector<double> traffic, sleeps;
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(period));
    const double t0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    std::this_thread::sleep_until(next);
    const double t1 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < from.size(); k += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, from.data() + k, 8);
      sum += eight;
    }
    std::memset(to.data(), static_cast<int>(sum & 1), to.size() * sizeof to[0]);
    benchmark::DoNotOptimize(to.data());
    const double t2 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    sleeps.push_back(t1 - t0);
    traffic.push_back(t2 - t1);
  }
  return {MedianOf(traffic).median, MedianOf(sleeps).median};
}

// Full 640 x 480 frames of the 16-colour text and of 256 colours, in turns, and after each pair
// the machine's limit at the 16-colour frames' pace.
void BM_WindowThreadPerFrame(benchmark::State& state) {
  if (!OpenRealWindow(state, k8x16)) return;
  GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
  PrintScreenOfText(ScreenText(k8x16));
  const std::size_t bytes = static_cast<std::size_t>(s->height) * s->pitch;
  // Each picture and its twin with the lowest index bit flipped: as many colours, every pixel new.
  std::vector<std::uint8_t> text[2], colours[2];
  text[0].assign(PagePixels(s, 0), PagePixels(s, 0) + bytes);
  colours[0].resize(bytes);
  FillWithAllColours(colours[0].data(), s->width, s->height, s->pitch);
  for (auto* p : {&text, &colours}) {
    (*p)[1] = (*p)[0];
    for (std::uint8_t& b : (*p)[1]) b ^= 1;
  }
  std::vector<double> sixteen, all, ratios, traffic, sleeps;
  for (auto _ : state) {
    for (int r = 0; r < 9; ++r) {
      const bool textFirst = r % 2 == 0;
      const FrameRun a = WindowFrames(s, textFirst ? text : colours, 20);
      const FrameRun b = WindowFrames(s, textFirst ? colours : text, 20);
      const FrameRun& ofText = textFirst ? a : b;
      sixteen.push_back(ofText.cpu * 1e6);
      all.push_back((textFirst ? b : a).cpu * 1e6);
      ratios.push_back(all.back() / sixteen.back());
      MachineLimit limit;
      std::thread([&] { limit = BareFrames(ofText.period, 20); }).join();
      traffic.push_back(limit.traffic * 1e6);
      sleeps.push_back(limit.sleep * 1e6);
    }
  }
  const RatioFigure f16 = MedianOf(sixteen), f256 = MedianOf(all), ratio = MedianOf(ratios);
  const RatioFigure bare = MedianOf(traffic), sleep = MedianOf(sleeps);
  state.counters["us_16_colours"] = f16.median;
  state.counters["us_256_colours"] = f256.median;
  state.counters["ratio"] = ratio.median;
  state.counters["us_bare_traffic"] = bare.median;
  state.counters["us_sleep"] = sleep.median;
  Summary("window thread CPU per full 640x480 frame, real window under Xvfb",
          RatioText(f16, " us", 1), "<= 80 us");
  Summary("the machine's limit for that frame, a thread of the benchmark after the same idle gaps",
          "memory traffic of a frame (read 640x480 bytes, write 640x480x4) " +
              RatioText(bare, " us", 1) + ", one sleep and wake " + RatioText(sleep, " us", 1),
          "none, the frame's baseline");
  Summary("window thread CPU per full frame, 256 colours vs 16", RatioText(ratio), "<= 1.5x");
  CloseGraphicsScreen(benchScreen);
}
BENCHMARK(BM_WindowThreadPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same full frames in a full-screen window, where the picture is shown scaled by the largest
// whole factor that fits the X screen (bench/window_scaled.sh starts an X server of the size for
// 2x and one for 4x, and says which in GLIFOZA_BENCH_SCALE), against the framed window at 1x on
// the same server, in turns, each window opened anew.
void BM_WindowThreadScaled(benchmark::State& state) {
  const char* asked = std::getenv("GLIFOZA_BENCH_SCALE");
  const int scale = asked ? std::atoi(asked) : 0;
  if (scale < 2) {
    state.SkipWithError("run bench/window_scaled.sh, which starts an X server of the right size");
    return;
  }
  if (!OpenRealWindow(state, k8x16)) return;
  GraphicsScreen* first = CurrentGraphicsScreen(benchScreen);
  PrintScreenOfText(ScreenText(k8x16));
  const std::size_t bytes = static_cast<std::size_t>(first->height) * first->pitch;
  std::vector<std::uint8_t> text[2];
  text[0].assign(PagePixels(first, 0), PagePixels(first, 0) + bytes);
  text[1] = text[0];
  for (std::uint8_t& b : text[1]) b ^= 1;
  CloseGraphicsScreen(benchScreen);
  std::vector<double> framed, full, ratios;
  for (auto _ : state) {
    for (int r = 0; r < 7; ++r) {
      double cpu[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const bool fullScreen = (k == 0) == (r % 2 == 0);
        if (!OpenRealWindow(state, k8x16, fullScreen ? FullScreenFlag : 0)) return;
        GraphicsScreen* s = CurrentGraphicsScreen(benchScreen);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // mapped and placed
        cpu[fullScreen] = WindowFrames(s, text, 20).cpu * 1e6;
        CloseGraphicsScreen(benchScreen);
      }
      framed.push_back(cpu[0]);
      full.push_back(cpu[1]);
      ratios.push_back(cpu[1] / cpu[0]);
    }
  }
  const RatioFigure ratio = MedianOf(ratios), one = MedianOf(framed), scaled = MedianOf(full);
  state.counters["ratio"] = ratio.median;
  state.counters["us_1x"] = one.median;
  state.counters["us_scaled"] = scaled.median;
  char figure[160], times[96];
  std::snprintf(
      figure, sizeof figure,
      "window thread CPU per full 640x480 frame at %dx (full screen, %dx%d) vs the framed "
      "window at 1x, real window under Xvfb",
      scale, 640 * scale, 480 * scale);
  std::snprintf(times, sizeof times, " [%.0f us vs %.0f us]", scaled.median, one.median);
  Summary(figure, RatioText(ratio) + times, scale == 2 ? "<= 2.5x" : scale == 4 ? "<= 8x" : "none");
}
BENCHMARK(BM_WindowThreadScaled)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints as the demonstration's chart makes them (a code, then two spaces), as many as fit into
// `seconds`; returns prints per second.
double PrintRate(double seconds) {
  using Clock = std::chrono::steady_clock;
  static const std::uint8_t kSpaces[2] = {' ', ' '};
  long prints = 0;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  int code = 32;
  do {
    for (int i = 0; i < 64; ++i, code = code == 255 ? 32 : code + 1) {
      const std::uint8_t c = static_cast<std::uint8_t>(code);
      PrintString(benchScreen, &c, 1, false);
      PrintString(benchScreen, kSpaces, 2, false);
    }
    prints += 128;
  } while (Clock::now() < end);
  return prints / std::chrono::duration<double>(Clock::now() - start).count();
}

// The same prints with the real window open and with one that shows nothing, in turns. Each turn
// prints for 0.2 s, so that one late wake of the program's thread on a busy machine (a few
// milliseconds) does not decide a turn.
void BM_PrintsWithWindowOpen(benchmark::State& state) {
  if (!OpenRealWindow(state, k8x16)) return;
  CloseGraphicsScreen(benchScreen);
  std::vector<double> shares;
  for (auto _ : state) {
    for (int r = 0; r < 9; ++r) {
      double rate[2];
      for (int k = 0; k < 2; ++k) {
        const bool real = (k == 0) == (r % 2 == 0);
        OpenBenchScreen(real ? SdlWindowBackend() : kNoWindow, k8x16);
        if (GraphicsScreen* s = CurrentGraphicsScreen(benchScreen)) WaitForHandOver(s);
        rate[real] = PrintRate(0.2);
        CloseGraphicsScreen(benchScreen);
      }
      shares.push_back(rate[1] / rate[0] * 100);
    }
  }
  const RatioFigure f = MedianOf(shares);
  state.counters["percent"] = f.median;
  Summary("print throughput with a window open vs without", RatioText(f, "%", 0), ">= 75%");
}
BENCHMARK(BM_PrintsWithWindowOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real window showing the chart, left alone for 5 s: the main thread sleeps, so the
// process's processor time is the window thread's.
void BM_WindowThreadStillPicture(benchmark::State& state) {
  if (!OpenRealWindow(state, k8x16)) return;
  PrintCharacterChart(benchScreen);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // first presentation settles
  double busy = 0;
  for (auto _ : state) {
    const double before = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    busy = Seconds(CLOCK_PROCESS_CPUTIME_ID) - before;
  }
  state.counters["cpu_percent_of_one_core"] = busy / 5.0 * 100.0;
  CloseGraphicsScreen(benchScreen);
}
BENCHMARK(BM_WindowThreadStillPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (!summary.empty())
    std::printf("\nFigures of this run (%s path):\n", PixelPathName(DefaultPixelPath()));
  for (const std::string& line : summary) {
    const std::size_t a = line.find('\n'), b = line.rfind('\n');
    SummaryLine(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
  }
  benchmark::Shutdown();
  return 0;
}

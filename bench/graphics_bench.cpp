// Drawing a full 80 x 30 screen of 8x16 cells on the graphics screen, against a plain memset of
// the same framebuffer, the literal per-pixel loop, and libtcod's software renderer drawing the
// same console from the same glyph table. And, under an X server, the processor time of the
// window thread while it shows a still picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "demo/demonstration.h"
#include "platform/linux_platform.h"
#include "screen/graphics_screen.h"
#include "screen/print_rules.h"
#include "screen/screen_layer.h"
#include "screen/screen_window.h"

#if GLIFOZA_HAVE_LIBTCOD
#include <SDL.h>
#include <libtcod.h>
#endif

namespace {

constexpr int kColumns = 80, kRows = 30, kHeight = 16, kWidth = 640, kLines = 480;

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
const WindowBackend kNoWindow = {OpenNothing,  CloseNothing,   PaletteNothing,
                                 LinesNothing, PresentNothing, EventsNothing};

PlatformServices services;

void FillGlyphs() {
  GlyphTable& t = GraphicsGlyphTable(kHeight);
  for (int i = 0; i < 256 * kHeight; ++i)
    t.rowBytes[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 3));
}

std::vector<std::uint8_t> ScreenText() {
  std::vector<std::uint8_t> text(kColumns * kRows);
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<std::uint8_t>(32 + i % 224);  // no control codes
  return text;
}

void OpenBenchScreen(const WindowBackend* window) {
  services = *LinuxPlatformServices();
  services.window = window;
  InstallPlatformServices(&services);
  SetScreenMode(18, 8, 0, 0, 0);
  FillGlyphs();
}

void BM_GraphicsScreenFull80x30(benchmark::State& state) {
  OpenBenchScreen(&kNoWindow);
  const std::vector<std::uint8_t> text = ScreenText();
  for (auto _ : state) {
    PlaceCursor(1, 1);
    PrintString(text.data(), static_cast<int>(text.size()), false);
    benchmark::DoNotOptimize(PagePixels(CurrentGraphicsScreen(), 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
  CloseGraphicsScreen();
}
BENCHMARK(BM_GraphicsScreenFull80x30);

void BM_MemsetSameFramebuffer(benchmark::State& state) {
  std::vector<std::uint8_t> frame(kWidth * kLines);
  for (auto _ : state) {
    std::memset(frame.data(), static_cast<int>(state.iterations() & 1), frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_MemsetSameFramebuffer);

// The drawing rule written out pixel by pixel, a branch for each bit.
void BM_LiteralPerPixelLoop(benchmark::State& state) {
  FillGlyphs();
  const GlyphTable& t = GraphicsGlyphTable(kHeight);
  const std::vector<std::uint8_t> text = ScreenText();
  std::vector<std::uint8_t> frame(kWidth * kLines);
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const int code = text[row * kColumns + column];
        for (int r = 0; r < kHeight; ++r) {
          const std::uint8_t g = t.rowBytes[code * kHeight + r];
          for (int k = 0; k < 8; ++k)
            frame[(row * kHeight + r) * kWidth + column * 8 + k] = (g >> k) & 1 ? 15 : 0;
        }
      }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_LiteralPerPixelLoop);

#if GLIFOZA_HAVE_LIBTCOD
// libtcod's software renderer: the same 80 x 30 console, a tileset built in memory from our own
// glyph table, the whole console rendered into an RGBA surface each time (no cache).
void BM_LibtcodRenderToSurface(benchmark::State& state) {
  FillGlyphs();
  const GlyphTable& t = GraphicsGlyphTable(kHeight);
  TCOD_Tileset* tileset = TCOD_tileset_new(8, kHeight);
  std::vector<TCOD_ColorRGBA> tile(8 * kHeight);
  for (int code = 0; code < 256; ++code) {
    for (int r = 0; r < kHeight; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool lit = (t.rowBytes[code * kHeight + r] >> k) & 1;
        tile[r * 8 + k] = lit ? TCOD_ColorRGBA{255, 255, 255, 255} : TCOD_ColorRGBA{0, 0, 0, 0};
      }
    if (TCOD_tileset_set_tile_(tileset, code, tile.data()) < 0) state.SkipWithError("tileset");
  }
  TCOD_Console* console = TCOD_console_new(kColumns, kRows);
  const std::vector<std::uint8_t> text = ScreenText();
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      TCOD_console_put_char_ex(console, column, row, text[row * kColumns + column],
                               TCOD_color_t{255, 255, 255}, TCOD_color_t{0, 0, 0});
  SDL_Surface* surface = nullptr;
  for (auto _ : state) {
    if (TCOD_tileset_render_to_surface(tileset, console, nullptr, &surface) < 0) {
      state.SkipWithError("render");
      break;
    }
    benchmark::DoNotOptimize(surface->pixels);
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
  if (surface) SDL_FreeSurface(surface);
  TCOD_console_delete(console);
  TCOD_tileset_delete(tileset);
}
BENCHMARK(BM_LibtcodRenderToSurface);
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
  OpenBenchScreen(SdlWindowBackend());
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

}  // namespace

BENCHMARK_MAIN();

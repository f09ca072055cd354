// What the public interface costs over the screen layer it calls: a full 80x30 screen of text
// printed through glz_print (and glz_print_utf8) on a headless 640x480 screen, against the same
// text printed by the screen layer's own calls on a screen of its own over the same headless back
// end, the two timed in turns (bench/alternated_ratio.h); the same for a row printed one character
// a call, where what every call costs shows. And how long a headless 640x480 screen takes to open
// and close.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alternated_ratio.h"
#include "glifoza/glifoza.h"
#include "glyphs/code_page_866_utf8.h"
#include "platform/headless/headless_platform.h"
#include "screen/graphics_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/install_glyphs.h"

#if GLIFOZA_HAVE_LIBTCOD
#include <SDL.h>
#include <libtcod.h>
#endif

namespace {

constexpr int kColumns = 80, kRows = 30;

// A row of text that fills its line without a control code, row after row different.
std::string Row(int row) {
  std::string text;
  for (int i = 0; i < kColumns; ++i) text.push_back(static_cast<char>(32 + (row * 7 + i) % 96));
  return text;
}

// A row of Russian text in UTF-8, 80 characters, row after row different.
std::string RussianRow(int row) {
  static const std::string text = "Привет, мир! Ёжик, щука, объём, эхо; ";
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    characters.push_back(text.substr(i, n));
    i += n;
  }
  std::string out;
  for (int i = 0; i < kColumns; ++i) out += characters[(row * 3 + i) % characters.size()];
  return out;
}

// The screen layer's own screen over a headless back end, as glz_open makes one.
struct InternalScreen {
  std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> platform{nullptr, nullptr};
  PlatformServices services{};
  ScreenContext* context = nullptr;
  InternalScreen() {
    platform = NewHeadlessPlatform(80, 25);
    services = *HeadlessServices(platform.get());
    context = NewScreenContext(&services);
    SetScreenMode(context, GLZ_MODE_640X480X256, 8, 0, 0);
    InstallGlyphSets(context);
  }
  ~InternalScreen() {
    CloseGraphicsScreen(context);
    FreeScreenContext(context);
  }
};

struct PublicScreen {
  glz_screen* screen = nullptr;
  PublicScreen() {
    glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
    options.backend = GLZ_BACKEND_HEADLESS;
    options.mode = GLZ_MODE_640X480X256;
    if (glz_open(&options, &screen) != GLZ_OK) std::fprintf(stderr, "%s\n", glz_last_error());
    glz_install_glyph_sets(screen);
  }
  ~PublicScreen() { glz_close(screen); }
};

struct Texts {
  std::vector<std::string> rows, utf8;
  std::string screen;  // all the rows as one text
  Texts() {
    for (int r = 0; r < kRows; ++r) {
      rows.push_back(Row(r));
      utf8.push_back(RussianRow(r));
      screen += rows.back();
    }
  }
};

// What a program does for a full screen, line by line or at once, and the screen layer's same.
struct Printing {
  PublicScreen p;
  InternalScreen i;
  Texts t;
  std::vector<std::uint8_t> codes = std::vector<std::uint8_t>(kColumns * 4);

  void PublicRows() {
    for (int r = 0; r < kRows; ++r) {
      glz_set_cursor(p.screen, r + 1, 1);
      glz_print(p.screen, t.rows[r].data(), t.rows[r].size());
    }
  }
  void InternalRows() {
    for (int r = 0; r < kRows; ++r) {
      PlaceCursor(i.context, r + 1, 1);
      PrintString(i.context, reinterpret_cast<const std::uint8_t*>(t.rows[r].data()),
                  static_cast<int>(t.rows[r].size()), false);
    }
  }
  void PublicScreenAtOnce() {
    glz_set_cursor(p.screen, 1, 1);
    glz_print(p.screen, t.screen.data(), t.screen.size() - 1);  // the last cell would scroll
  }
  void InternalScreenAtOnce() {
    PlaceCursor(i.context, 1, 1);
    PrintString(i.context, reinterpret_cast<const std::uint8_t*>(t.screen.data()),
                static_cast<int>(t.screen.size() - 1), false);
  }
  // The first row's characters one call each: what the interface adds to every call (the
  // handle, the hold on the screen) is most of what a one-character print costs on top.
  void PublicCharacters() {
    glz_set_cursor(p.screen, 1, 1);
    for (const char& c : t.rows[0]) glz_print(p.screen, &c, 1);
  }
  void InternalCharacters() {
    PlaceCursor(i.context, 1, 1);
    for (const char& c : t.rows[0])
      PrintString(i.context, reinterpret_cast<const std::uint8_t*>(&c), 1, false);
  }
  void PublicUtf8Rows() {
    for (int r = 0; r < kRows; ++r) {
      glz_set_cursor(p.screen, r + 1, 1);
      glz_print_utf8(p.screen, t.utf8[r].data(), static_cast<std::ptrdiff_t>(t.utf8[r].size()));
    }
  }
  void InternalUtf8Rows() {
    for (int r = 0; r < kRows; ++r) {
      PlaceCursor(i.context, r + 1, 1);
      const Utf8Conversion c = Utf8ToCp866(t.utf8[r], codes.data());
      PrintString(i.context, codes.data(), static_cast<int>(c.length), false);
    }
  }
};

// Both screens show the same picture after the same text.
bool SamePictures(Printing& w) {
  glz_pixels pixels = GLZ_PIXELS_INIT;
  if (glz_lock_pixels(w.p.screen, &pixels) != GLZ_OK) return false;
  GraphicsScreen* s = CurrentGraphicsScreen(w.i.context);
  const bool same = s && std::memcmp(pixels.pixels, PagePixels(s, s->visiblePage),
                                     static_cast<std::size_t>(s->height) * s->pitch) == 0;
  glz_unlock_pixels(w.p.screen, 0, 0);
  return same;
}

void SetCounters(benchmark::State& state, const RatioFigure& f) {
  state.counters["ratio"] = f.median;
  state.counters["lowest"] = f.low;
  state.counters["highest"] = f.high;
}

template <class Public, class Internal>
void Ratio(benchmark::State& state, Public work, Internal baseline, const char* figure,
           const char* goal = "<= 1.10x") {
  Printing w;
  (w.*work)();
  (w.*baseline)();
  if (!SamePictures(w)) {
    state.SkipWithError("the two paths drew different pictures");
    return;
  }
  RatioFigure f;
  for (auto _ : state) f = AlternatedRatio([&] { (w.*work)(); }, [&] { (w.*baseline)(); }, 21);
  SetCounters(state, f);
  SummaryLine(figure, RatioText(f), goal);
}

void BM_PublicVsInternalRows(benchmark::State& state) {
  Ratio(state, &Printing::PublicRows, &Printing::InternalRows,
        "glz_print of a full 80x30 screen line by line vs the screen layer's print");
}
void BM_PublicVsInternalScreenAtOnce(benchmark::State& state) {
  Ratio(state, &Printing::PublicScreenAtOnce, &Printing::InternalScreenAtOnce,
        "glz_print of a full 80x30 screen in one call vs the screen layer's print");
}
void BM_PublicVsInternalUtf8Rows(benchmark::State& state) {
  Ratio(state, &Printing::PublicUtf8Rows, &Printing::InternalUtf8Rows,
        "glz_print_utf8 of a full 80x30 Russian screen line by line vs conversion and print");
}
void BM_PublicVsInternalOneCharacter(benchmark::State& state) {
  Ratio(state, &Printing::PublicCharacters, &Printing::InternalCharacters,
        "glz_print of one character a call vs the screen layer's print of one",
        "none, what every call pays for its handle and its hold on the screen");
}
BENCHMARK(BM_PublicVsInternalRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublicVsInternalOneCharacter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublicVsInternalScreenAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublicVsInternalUtf8Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each path alone, for the table.
void BM_PublicRows(benchmark::State& state) {
  Printing w;
  for (auto _ : state) w.PublicRows();
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
void BM_InternalRows(benchmark::State& state) {
  Printing w;
  for (auto _ : state) w.InternalRows();
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_PublicRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InternalRows)->Unit(benchmark::kMicrosecond);

// ---- A 32-bit screen through the public interface ------------------------------------------

// What a program gets on a headless 640x480 screen of 32-bit pixels: a full 80x30 screen of 8x16
// text in one glz_print (every cell, the last one's line feed deferred), against a memset of the
// same 640x480x4 bytes between glz_lock_pixels and glz_unlock_pixels of all its lines.
struct Public32 {
  glz_screen* screen = nullptr;
  std::string text;
  int value = 0;
  Public32() {
    glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
    options.backend = GLZ_BACKEND_HEADLESS;
    options.mode = GLZ_MODE_640X480X256;
    options.depth = 32;
    if (glz_open(&options, &screen) != GLZ_OK) std::fprintf(stderr, "%s\n", glz_last_error());
    glz_install_glyph_sets(screen);
    glz_set_colours(screen, 0xFFFFFF, 0x000080);
    for (int r = 0; r < kRows; ++r) text += Row(r);
  }
  ~Public32() { glz_close(screen); }
  void Print() {
    glz_set_cursor(screen, 1, 1);
    glz_print(screen, text.data(), text.size());
  }
  void Memset() {
    glz_pixels pixels = GLZ_PIXELS_INIT;
    if (glz_lock_pixels(screen, &pixels) != GLZ_OK) return;
    std::memset(pixels.pixels, value ^= 1, static_cast<std::size_t>(pixels.height) * pixels.pitch);
    benchmark::ClobberMemory();
    glz_unlock_pixels(screen, 0, pixels.height);
  }
};

void BM_Public32BitTextVsMemset(benchmark::State& state) {
  Public32 w;
  if (!w.screen) {
    state.SkipWithError("no 32-bit screen");
    return;
  }
  RatioFigure f;
  for (auto _ : state) f = AlternatedRatio([&] { w.Print(); }, [&] { w.Memset(); }, 21);
  SetCounters(state, f);
  state.counters["text_us"] = f.work * 1e6;
  state.counters["memset_us"] = f.baseline * 1e6;
  char times[96];
  std::snprintf(times, sizeof times, " [%.1f us vs %.1f us]", f.work * 1e6, f.baseline * 1e6);
  SummaryLine(
      "80x30 8x16 text on a 32-bit 640x480 screen, one glz_print, vs memset of its 640x480x4 "
      "bytes between glz_lock_pixels and glz_unlock_pixels",
      RatioText(f) + times, "<= 1.5x");
}
BENCHMARK(BM_Public32BitTextVsMemset)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Public32BitText(benchmark::State& state) {
  Public32 w;
  for (auto _ : state) w.Print();
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_Public32BitText)->Unit(benchmark::kMicrosecond);

#if GLIFOZA_HAVE_LIBTCOD
// libtcod's software renderer against what a program calling glifoza gets on a 32-bit screen:
// the same 80x30 console of the same text in the same two colours, from the same 8x16 glyphs
// (a tileset built from the glyph table glz_install_glyph_sets installs), into the same 640x480
// frame of 32-bit pixels. libtcod renders the whole console into its RGBA surface each time
// (TCOD_tileset_render_to_surface without its cache); glifoza prints it in one glz_print. The two
// are timed in turns, many prints to one render so that each side runs warm.
void BM_RatioLibtcodVsPublic32Bit(benchmark::State& state) {
  constexpr int kPrintsPerRender = 64;
  Public32 w;
  InternalScreen glyphSource;
  const GlyphTable* t = GraphicsGlyphTable(glyphSource.context, 16);
  if (!w.screen || !t) {
    state.SkipWithError("no screen");
    return;
  }
  TCOD_Tileset* tileset = TCOD_tileset_new(8, 16);
  std::vector<TCOD_ColorRGBA> tile(8 * 16);
  for (int code = 0; code < 256; ++code) {
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool lit = (t->rowBytes[code * 16 + r] >> k) & 1;
        tile[r * 8 + k] = lit ? TCOD_ColorRGBA{255, 255, 255, 255} : TCOD_ColorRGBA{0, 0, 0, 0};
      }
    if (TCOD_tileset_set_tile_(tileset, code, tile.data()) < 0) state.SkipWithError("tileset");
  }
  TCOD_Console* console = TCOD_console_new(kColumns, kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      TCOD_console_put_char_ex(console, column, row,
                               static_cast<unsigned char>(w.text[row * kColumns + column]),
                               TCOD_color_t{255, 255, 255}, TCOD_color_t{0, 0, 128});
  SDL_Surface* surface = nullptr;
  RatioFigure f;
  for (auto _ : state)
    f = AlternatedRatio(
        [&] {
          TCOD_tileset_render_to_surface(tileset, console, nullptr, &surface);
          if (surface) benchmark::DoNotOptimize(surface->pixels);
        },
        [&] {
          for (int i = 0; i < kPrintsPerRender; ++i) w.Print();
        },
        9, 0.1);
  f.median *= kPrintsPerRender, f.low *= kPrintsPerRender, f.high *= kPrintsPerRender;
  f.baseline /= kPrintsPerRender;
  SetCounters(state, f);
  state.counters["libtcod_us"] = f.work * 1e6;
  state.counters["glifoza_us"] = f.baseline * 1e6;
  char times[96];
  std::snprintf(times, sizeof times, " [%.0f us vs %.1f us]", f.work * 1e6, f.baseline * 1e6);
  SummaryLine(
      "libtcod software renderer vs glifoza's public 32-bit path (one glz_print), the same 80x30 "
      "console into a 640x480 32-bit frame",
      "glifoza " + RatioText(f, "x", 0) + " faster" + times, ">= 100x faster");
  if (surface) SDL_FreeSurface(surface);
  TCOD_console_delete(console);
  TCOD_tileset_delete(tileset);
}
BENCHMARK(BM_RatioLibtcodVsPublic32Bit)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

// ---- Opening and closing -------------------------------------------------------------------

void OpenAndClose() {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_640X480X256;
  glz_screen* screen = nullptr;
  glz_open(&options, &screen);
  benchmark::DoNotOptimize(screen);
  glz_close(screen);
}

void BM_HeadlessOpenClose640x480(benchmark::State& state) {
  for (auto _ : state) OpenAndClose();
}
BENCHMARK(BM_HeadlessOpenClose640x480)->Unit(benchmark::kMicrosecond);

// The summary's figure: the median over repetitions of the mean time of a run of opens and
// closes, with the spread of the repetitions.
void BM_HeadlessOpenCloseFigure(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  RatioFigure f;
  for (auto _ : state) {
    std::vector<double> micros;
    for (int r = 0; r < 21; ++r) {
      int n = 0;
      const auto start = Clock::now();
      const auto end = start + std::chrono::milliseconds(20);
      do {
        OpenAndClose();
        ++n;
      } while (Clock::now() < end);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n);
    }
    f = MedianOf(micros);
  }
  state.counters["us"] = f.median;
  SummaryLine("glz_open and glz_close of a headless 640x480 screen", RatioText(f, " us", 1),
              "<= 1000 us");
}
BENCHMARK(BM_HeadlessOpenCloseFigure)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

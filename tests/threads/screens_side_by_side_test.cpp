// Several screens at once, each on the headless back end and used by a thread of its own: every
// screen keeps its own console, picture, glyph tables and keys, and ends with the picture it would
// have drawn alone. Under ThreadSanitizer these find any state the screens still share.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "glifoza/glifoza.h"
#include "platform/headless/headless_platform.h"
#include "screen/graphics_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/key_wait.h"
#include "screen/screen_context.h"
#include "screen/text/install_glyphs.h"
#include "support/owned_screen.h"

namespace {

struct ScreenRun {
  std::vector<std::uint8_t> picture;
  std::string consoleRow;
  std::int32_t key = 0;
};

// One screen's life on the screen layer: text in its console, a graphics mode (a window that
// shows nothing), its own glyph sets or the built-in ones, text, and a key that
// another thread stores while the screen waits.
ScreenRun UseScreen(int which) {
  auto platform = NewHeadlessPlatform(40, 10);
  OwnedScreen screen = NewOwnedScreen(HeadlessServices(platform.get()));
  ScreenContext* s = screen.get();
  ScreenRun run;
  const std::string name = "screen " + std::to_string(which);
  PrintString(s, reinterpret_cast<const std::uint8_t*>(name.data()), static_cast<int>(name.size()),
              false);
  for (int x = 0; x < 8; ++x)
    run.consoleRow += static_cast<char>(HeadlessConsoleCell(platform.get(), x, 0));

  const int mode = which % 2 ? 18 : 9;
  EXPECT_EQ(SetScreenMode(s, mode, 8, 0, 0), 0);
  if (which % 2) InstallGlyphSets(s);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>(32 + (i * (which + 3)) % 224);
  text += "\r\n\t\a";
  for (int round = 0; round < 5; ++round)
    PrintString(s, reinterpret_cast<const std::uint8_t*>(text.data()),
                static_cast<int>(text.size()), true);

  std::thread typist([s, which] {
    LockHold hold(s->lock, LockSide::Window);
    StoreWindowKeyCode(s, 'a' + which);
  });
  const KeyEvent got = WaitForKeyEvent(s, -1);
  typist.join();
  run.key = got.code;

  GraphicsScreen* g = CurrentGraphicsScreen(s);
  std::lock_guard<ScreenLock> hold(s->lock);
  const std::uint8_t* page = PagePixels(g, 0);
  run.picture.assign(page, page + static_cast<std::size_t>(g->height) * g->pitch);
  return run;
}

TEST(ScreensSideBySide, EachScreenLayerScreenEndsAsItWouldAlone) {
  constexpr int kScreens = 4;
  ScreenRun alone[kScreens], together[kScreens];
  for (int i = 0; i < kScreens; ++i) alone[i] = UseScreen(i);
  std::vector<std::thread> threads;
  for (int i = 0; i < kScreens; ++i)
    threads.emplace_back([&together, i] { together[i] = UseScreen(i); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kScreens; ++i) {
    EXPECT_EQ(together[i].consoleRow, "screen " + std::to_string(i)) << i;
    EXPECT_EQ(together[i].key, 'a' + i) << "each wait got its own screen's key";
    EXPECT_TRUE(together[i].picture == alone[i].picture) << "screen " << i << "'s picture";
  }
  EXPECT_FALSE(alone[0].picture == alone[2].picture && alone[1].picture == alone[3].picture &&
               alone[0].picture == alone[1].picture)
      << "the screens drew pictures of their own";
}

// The same through the public interface: headless screens opened, drawn on, given keys by
// another thread and closed, each by a thread of its own.
std::vector<std::uint8_t> UsePublicScreen(int which) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_640X480X256;
  glz_screen* screen = nullptr;
  if (glz_open(&options, &screen) != GLZ_OK) {
    ADD_FAILURE() << glz_last_error();
    return {};
  }
  EXPECT_EQ(glz_set_colours(screen, 1 + which, 0), GLZ_OK);
  EXPECT_EQ(glz_fill_rect(screen, 10 * which, 20, 100, 50, 200 + which), GLZ_OK);
  const std::string text = "Привет, мир " + std::to_string(which);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(glz_print_utf8(screen, text.c_str(), -1), GLZ_OK);

  glz_event pushed = GLZ_EVENT_INIT;
  pushed.kind = GLZ_EVENT_KEY;
  pushed.code = 'k';
  std::thread other([screen, &pushed] { EXPECT_EQ(glz_push_event(screen, &pushed), GLZ_OK); });
  other.join();
  glz_event got = GLZ_EVENT_INIT;
  EXPECT_EQ(glz_wait_event(screen, 1000, &got), GLZ_OK);
  EXPECT_EQ(got.kind, GLZ_EVENT_KEY);
  EXPECT_EQ(got.code, 'k');

  std::vector<std::uint8_t> picture(640 * 480);
  glz_pixels pixels = GLZ_PIXELS_INIT;
  EXPECT_EQ(glz_lock_pixels(screen, &pixels), GLZ_OK);
  for (int y = 0; y < 480; ++y)
    std::memcpy(&picture[y * 640],
                static_cast<const std::uint8_t*>(pixels.pixels) + y * pixels.pitch, 640);
  glz_unlock_pixels(screen, 0, 0);
  glz_close(screen);
  return picture;
}

TEST(ScreensSideBySide, HeadlessScreensOfTheInterfaceWorkFromThreadsOfTheirOwn) {
  constexpr int kScreens = 3;
  std::vector<std::uint8_t> alone[kScreens], together[kScreens];
  for (int i = 0; i < kScreens; ++i) alone[i] = UsePublicScreen(i);
  std::vector<std::thread> threads;
  for (int i = 0; i < kScreens; ++i)
    threads.emplace_back([&together, i] { together[i] = UsePublicScreen(i); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kScreens; ++i) EXPECT_TRUE(together[i] == alone[i]) << "screen " << i;
  EXPECT_FALSE(alone[0] == alone[1]);
}

}  // namespace

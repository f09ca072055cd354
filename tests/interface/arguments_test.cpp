// Every public call with good and bad arguments, as a program meets them: a bad argument is a
// status and a message naming the call, never a crash, and the screen is left exactly as it was
// (every part of it a program can read back). Handles null, closed and made up; modes, cursors,
// rectangles, colours and records out of range; text that is not UTF-8; the statuses' names and
// the version check.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "public_screen.h"

namespace {

using interface_test::Differences;
using interface_test::Headless;
using interface_test::ReadState;

// One public call bound to fixed arguments, so that the same list can be run against a bad handle
// and against an open screen. `run` gives back the call's status unchanged; the message is read
// afterwards with glz_last_error.
struct Call {
  // It has to be spelt exactly as the function is: ExpectRefused looks for it at the start of the
  // message, and EveryCallWorksOnAnOpenScreen finds its special cases by comparing this string.
  const char* name;  // the call, as its message must begin
  std::function<int(glz_screen*)> run;
};

// Every call that takes a screen, each with arguments that would be good on an open screen.
std::vector<Call> ScreenCalls() {
  // The places the calls write to are static because the lambdas capture nothing and run after
  // this function has returned. Their values are shared between runs and no test looks at them.
  static std::uint8_t table[GLZ_GLYPH_TABLE_SIZE(16)];
  static std::int32_t a, b;
  static std::uint32_t c, d;
  static std::uint8_t r, g, bl;
  // The order matters on an open screen. glz_wait_event stands before glz_push_event, so it finds
  // no event; put after it, it would take the pushed key and return GLZ_OK where the test wants
  // GLZ_ERROR_NO_INPUT.
  return {
      {"glz_set_mode", [](glz_screen* s) { return glz_set_mode(s, GLZ_MODE_640X480X256); }},
      {"glz_get_info",
       [](glz_screen* s) {
         glz_screen_info info = GLZ_SCREEN_INFO_INIT;
         return glz_get_info(s, &info);
       }},
      {"glz_print", [](glz_screen* s) { return glz_print(s, "ab", 2); }},
      {"glz_print_utf8", [](glz_screen* s) { return glz_print_utf8(s, "мир", -1); }},
      {"glz_newline", [](glz_screen* s) { return glz_newline(s); }},
      {"glz_clear", [](glz_screen* s) { return glz_clear(s, GLZ_CLEAR_DEFAULT); }},
      {"glz_set_cursor", [](glz_screen* s) { return glz_set_cursor(s, 1, 1); }},
      {"glz_get_cursor", [](glz_screen* s) { return glz_get_cursor(s, &a, &b); }},
      {"glz_text_size", [](glz_screen* s) { return glz_text_size(s, &a, &b); }},
      {"glz_set_text_view", [](glz_screen* s) { return glz_set_text_view(s, 1, 2); }},
      {"glz_get_text_view", [](glz_screen* s) { return glz_get_text_view(s, &a, &b); }},
      {"glz_set_colours", [](glz_screen* s) { return glz_set_colours(s, 1, 0); }},
      {"glz_get_colours", [](glz_screen* s) { return glz_get_colours(s, &c, &d); }},
      {"glz_set_palette", [](glz_screen* s) { return glz_set_palette(s, 1, 1, 2, 3); }},
      {"glz_get_palette", [](glz_screen* s) { return glz_get_palette(s, 1, &r, &g, &bl); }},
      {"glz_put_pixel", [](glz_screen* s) { return glz_put_pixel(s, 1, 1, 1); }},
      {"glz_get_pixel", [](glz_screen* s) { return glz_get_pixel(s, 1, 1, &c); }},
      {"glz_fill_rect", [](glz_screen* s) { return glz_fill_rect(s, 0, 0, 4, 4, 1); }},
      {"glz_lock_pixels",
       [](glz_screen* s) {
         // The record lives only as long as this call, but on an open picture the lock outlasts
         // it. Whoever runs this entry there has to unlock, as EveryCallWorksOnAnOpenScreen does.
         glz_pixels p = GLZ_PIXELS_INIT;
         return glz_lock_pixels(s, &p);
       }},
      {"glz_unlock_pixels", [](glz_screen* s) { return glz_unlock_pixels(s, 0, 1); }},
      {"glz_save_png", [](glz_screen* s) { return glz_save_png(s, "/nonexistent/glz.png"); }},
      {"glz_install_glyph_sets", [](glz_screen* s) { return glz_install_glyph_sets(s); }},
      {"glz_set_glyphs", [](glz_screen* s) { return glz_set_glyphs(s, 16, table, sizeof table); }},
      {"glz_get_glyphs", [](glz_screen* s) { return glz_get_glyphs(s, 16, table, sizeof table); }},
      {"glz_load_psf2", [](glz_screen* s) { return glz_load_psf2(s, "/nonexistent.psf"); }},
      {"glz_wait_event",
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         return glz_wait_event(s, 0, &e);
       }},
      {"glz_wait_key",
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         return glz_wait_key(s, &e);
       }},
      {"glz_wake", [](glz_screen* s) { return glz_wake(s); }},
      {"glz_push_event",
       [](glz_screen* s) {
         // The event stays stored on an open screen after the call returns, and nothing later in
         // this list takes it out again.
         glz_event e = GLZ_EVENT_INIT;
         e.kind = GLZ_EVENT_KEY;
         e.code = 'a';
         return glz_push_event(s, &e);
       }},
      {"glz_beep", [](glz_screen* s) { return glz_beep(s, 440, 1); }},
  };
}

// Runs the call on a handle that must be refused and checks both halves of the refusal: the
// argument status and a message that starts with the call's name. `what` describes the handle in
// the failure text.
void ExpectRefused(const Call& call, glz_screen* handle, const char* what) {
  const int status = call.run(handle);
  EXPECT_EQ(status, GLZ_ERROR_ARGUMENT) << call.name << " with " << what;
  // rfind with position 0 can match only at the very start, so the result is 0 for a message that
  // begins with the name and npos for one that has it further on or not at all.
  EXPECT_EQ(std::string(glz_last_error()).rfind(call.name, 0), 0u)
      << call.name << " with " << what << ": the message is \"" << glz_last_error() << "\"";
}

// The three kinds of bad handle go through each entry of ScreenCalls: null, the address of a
// screen that has been closed, and an address that glz_open never gave out. The arguments beside
// the handle are good ones, so the handle is what the status must be about.
TEST(InterfaceHandles, NullClosedAndMadeUpHandlesAreRefusedByEveryCall) {
  glz_screen* closed = nullptr;
  {
    // The block ends this screen's life while `closed` keeps its address. The handle was a real
    // one and had been used, which tells this case from the made-up one.
    Headless screen(GLZ_MODE_640X480X256);
    ASSERT_EQ(glz_clear(screen, GLZ_CLEAR_SCREEN), GLZ_OK);  // used before its close
    closed = screen.get();
  }
  // 256 zero bytes of static storage, aligned to 64: a pointer that is neither null nor
  // misaligned, so the refusal has to come from the library not knowing the address.
  alignas(64) static char madeUp[256];
  for (const Call& call : ScreenCalls()) {
    ExpectRefused(call, nullptr, "a null handle");
    ExpectRefused(call, closed, "a closed handle");
    ExpectRefused(call, reinterpret_cast<glz_screen*>(madeUp), "a made-up handle");
  }
  // glz_close returns no status, so what can be checked is that the process lives on and that the
  // next screen still opens.
  glz_close(nullptr);
  glz_close(closed);  // a second close of the same handle does nothing
  Headless again(GLZ_MODE_640X480X256);
  EXPECT_NE(again.get(), nullptr) << "a screen opens after the refused calls";
}

// A thread's calls on a screen that another thread closed are refused from the close on; a screen
// opened after it (perhaps at the same address) is a screen of its own.
TEST(InterfaceHandles, AScreenClosedByAnotherThreadIsRefusedFromTheCloseOn) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_320X200X256;
  // Three rounds give the library the chance to hand out an address again that an earlier round
  // closed, for both the old handle's refusal and the new screen's contents.
  for (int round = 0; round < 3; ++round) {
    glz_screen* screen = nullptr;
    ASSERT_EQ(glz_open(&options, &screen), GLZ_OK);
    // The pixel set here is the one read back from the next screen: a 7 found there would mean
    // that the old picture had come along with reused memory.
    ASSERT_EQ(glz_put_pixel(screen, 1, 1, 7), GLZ_OK);
    // The join makes the close complete before the next call on the handle. Without it the two
    // threads would race, and the call below could still find the screen open.
    std::thread([screen] { glz_close(screen); }).join();
    EXPECT_EQ(glz_put_pixel(screen, 1, 1, 7), GLZ_ERROR_ARGUMENT) << "round " << round;
    glz_screen* next = nullptr;
    ASSERT_EQ(glz_open(&options, &next), GLZ_OK);
    // 99 is neither the wanted 0 nor the old screen's 7, so a glz_get_pixel that returned GLZ_OK
    // without writing would show.
    std::uint32_t v = 99;
    EXPECT_EQ(glz_get_pixel(next, 1, 1, &v), GLZ_OK);
    EXPECT_EQ(v, 0u) << "a new screen starts black";
    glz_close(next);
  }
}

// The good arguments work on a fresh screen of each kind: a picture, and the text console, where
// the calls that need a picture say there is none.
TEST(InterfaceHandles, EveryCallWorksOnAnOpenScreen) {
  // The names here are expected to fail in text mode. glz_get_cursor, glz_text_size,
  // glz_get_text_view and the glyph calls are left out on purpose: they must return GLZ_OK on the
  // text console too.
  const std::vector<std::string> needPicture = {
      "glz_set_colours",   "glz_get_colours", "glz_set_palette", "glz_get_palette",
      "glz_put_pixel",     "glz_get_pixel",   "glz_fill_rect",   "glz_lock_pixels",
      "glz_set_text_view", "glz_set_cursor"};
  // Each needs what another call gives it, and has a test of its own.
  const std::vector<std::string> elsewhere = {"glz_unlock_pixels", "glz_save_png", "glz_load_psf2",
                                              "glz_wait_key"};
  auto among = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // One screen serves the whole list in each mode, so what one entry leaves behind is there for
  // the next. That is why the lock and the mode change are undone inside the loop.
  for (std::int32_t mode : {GLZ_MODE_640X480X256, GLZ_MODE_TEXT}) {
    Headless screen(mode);
    for (const Call& call : ScreenCalls()) {
      const std::string name = call.name;
      if (among(elsewhere, name)) continue;
      const int status = call.run(screen);
      // GLZ_OK is wanted unless one of two exceptions holds: glz_wait_event in both modes, and the
      // calls of needPicture in text mode. In the picture mode the needPicture names must succeed
      // like the rest.
      int want = GLZ_OK;
      if (name == "glz_wait_event")
        want = GLZ_ERROR_NO_INPUT;  // the key glz_push_event stores comes later in the list
      else if (mode == GLZ_MODE_TEXT && among(needPicture, name))
        want = GLZ_ERROR_NO_PICTURE;
      EXPECT_EQ(status, want) << name << " in mode " << mode << ": " << glz_last_error();
      // The entry leaves the pixels locked, so the lock is given back before the next entry runs.
      // In text mode the lock was refused and there is nothing to unlock, hence the test of the
      // status.
      if (name == "glz_lock_pixels" && status == GLZ_OK) {
        EXPECT_EQ(glz_unlock_pixels(screen, 0, 0), GLZ_OK);
      }
      // The entry switched to GLZ_MODE_640X480X256. For the text round this puts the console back;
      // otherwise the later calls would find a picture and the wanted GLZ_ERROR_NO_PICTURE would
      // not come.
      if (name == "glz_set_mode") {
        EXPECT_EQ(glz_set_mode(screen, mode), GLZ_OK);
      }
    }
  }
}

// ---- Bad arguments on a screen with something on it ------------------------------------------

struct BadCase {
  // Starts with the name of the call, then a space, then words for the reader. The test cuts the
  // name off at the first space and expects it in the message, so a text without a space cannot be
  // used.
  const char* what;
  int status;
  std::function<int(glz_screen*)> run;
};

// A key event with the given code and everything else as GLZ_EVENT_INIT sets it. The code is not
// checked here, so the bad cases build their wrong keys with it as well.
glz_event Key(std::int32_t code) {
  glz_event e = GLZ_EVENT_INIT;
  e.kind = GLZ_EVENT_KEY;
  e.code = code;
  return e;
}

// The cases are written for the screen that Furnish leaves: 640 x 480 with 256 colours, 80 x 30
// cells and a text view from row 3 to 28. With another mode or view some of them would be good
// arguments, such as row 29 for the cursor. Each case has to leave the screen unchanged, because
// the same screen goes on to the next.
std::vector<BadCase> BadCases() {
  // Static for the same reason as in ScreenCalls: the lambdas use these after the function has
  // returned. The table is of the right size for height 16, so the cases that give a byte more or
  // less are wrong by that byte alone.
  static std::uint8_t table[GLZ_GLYPH_TABLE_SIZE(16)];
  static std::uint32_t colour;
  const int A = GLZ_ERROR_ARGUMENT;
  return {
      // modes
      {"glz_set_mode 3 (a number without a mode)", GLZ_ERROR_MODE,
       [](glz_screen* s) { return glz_set_mode(s, 3); }},
      {"glz_set_mode 6", GLZ_ERROR_MODE, [](glz_screen* s) { return glz_set_mode(s, 6); }},
      {"glz_set_mode 22", GLZ_ERROR_MODE, [](glz_screen* s) { return glz_set_mode(s, 22); }},
      {"glz_set_mode -1", GLZ_ERROR_MODE, [](glz_screen* s) { return glz_set_mode(s, -1); }},
      {"glz_set_mode INT32_MAX", GLZ_ERROR_MODE,
       [](glz_screen* s) { return glz_set_mode(s, INT32_MAX); }},
      // the cursor: the screen has 80 x 30 cells and the text view is rows 3 to 28
      {"glz_set_cursor row 31", A, [](glz_screen* s) { return glz_set_cursor(s, 31, 1); }},
      {"glz_set_cursor row 29, below the view", A,
       [](glz_screen* s) { return glz_set_cursor(s, 29, 1); }},
      {"glz_set_cursor row 2, above the view", A,
       [](glz_screen* s) { return glz_set_cursor(s, 2, 1); }},
      {"glz_set_cursor column 81", A, [](glz_screen* s) { return glz_set_cursor(s, 5, 81); }},
      {"glz_set_cursor row -1", A, [](glz_screen* s) { return glz_set_cursor(s, -1, 1); }},
      {"glz_set_cursor column -1", A, [](glz_screen* s) { return glz_set_cursor(s, 5, -1); }},
      {"glz_set_cursor INT32_MIN", A,
       [](glz_screen* s) { return glz_set_cursor(s, INT32_MIN, INT32_MIN); }},
      {"glz_set_text_view from row 0", A, [](glz_screen* s) { return glz_set_text_view(s, 0, 5); }},
      {"glz_set_text_view to row 31", A, [](glz_screen* s) { return glz_set_text_view(s, 5, 31); }},
      {"glz_set_text_view backwards", A, [](glz_screen* s) { return glz_set_text_view(s, 6, 5); }},
      {"glz_clear area 3", A, [](glz_screen* s) { return glz_clear(s, 3); }},
      {"glz_clear area -2", A, [](glz_screen* s) { return glz_clear(s, -2); }},
      // colours beyond 8 bits
      {"glz_set_colours foreground 256", A,
       [](glz_screen* s) { return glz_set_colours(s, 256, 0); }},
      {"glz_set_colours background 256", A,
       [](glz_screen* s) { return glz_set_colours(s, 0, 256); }},
      {"glz_set_colours UINT32_MAX", A,
       [](glz_screen* s) { return glz_set_colours(s, UINT32_MAX, UINT32_MAX); }},
      {"glz_set_palette entry 256", A,
       [](glz_screen* s) { return glz_set_palette(s, 256, 1, 2, 3); }},
      {"glz_set_palette entry -1", A,
       [](glz_screen* s) { return glz_set_palette(s, -1, 1, 2, 3); }},
      {"glz_get_palette entry 256", A,
       [](glz_screen* s) {
         // The places are good ones, which leaves the entry number as the fault: a palette of 256
         // entries ends at 255.
         std::uint8_t r, g, b;
         return glz_get_palette(s, 256, &r, &g, &b);
       }},
      // pixels off the 640 x 480 picture
      {"glz_put_pixel x -1", A, [](glz_screen* s) { return glz_put_pixel(s, -1, 0, 1); }},
      {"glz_put_pixel x 640", A, [](glz_screen* s) { return glz_put_pixel(s, 640, 0, 1); }},
      {"glz_put_pixel y 480", A, [](glz_screen* s) { return glz_put_pixel(s, 0, 480, 1); }},
      {"glz_put_pixel y INT32_MIN", A,
       [](glz_screen* s) { return glz_put_pixel(s, 0, INT32_MIN, 1); }},
      {"glz_put_pixel colour 256", A, [](glz_screen* s) { return glz_put_pixel(s, 0, 0, 256); }},
      {"glz_get_pixel x 640", A, [](glz_screen* s) { return glz_get_pixel(s, 640, 0, &colour); }},
      {"glz_get_pixel with no place for it", A,
       [](glz_screen* s) { return glz_get_pixel(s, 0, 0, nullptr); }},
      // rectangles wholly off the picture, or with no size
      {"glz_fill_rect right of the picture", A,
       [](glz_screen* s) { return glz_fill_rect(s, 640, 0, 10, 10, 1); }},
      {"glz_fill_rect left of the picture", A,
       [](glz_screen* s) { return glz_fill_rect(s, -10, 0, 10, 10, 1); }},
      {"glz_fill_rect below the picture", A,
       [](glz_screen* s) { return glz_fill_rect(s, 0, 480, 10, 10, 1); }},
      {"glz_fill_rect above the picture", A,
       [](glz_screen* s) { return glz_fill_rect(s, 0, -10, 10, 10, 1); }},
      {"glz_fill_rect negative width", A,
       [](glz_screen* s) { return glz_fill_rect(s, 10, 10, -5, 10, 1); }},
      {"glz_fill_rect negative height", A,
       [](glz_screen* s) { return glz_fill_rect(s, 10, 10, 5, -10, 1); }},
      {"glz_fill_rect of no size", A,
       [](glz_screen* s) { return glz_fill_rect(s, 10, 10, 0, 0, 1); }},
      {"glz_fill_rect x + width past INT32_MAX", A,
       [](glz_screen* s) { return glz_fill_rect(s, INT32_MAX - 5, 0, 100, 10, 1); }},
      {"glz_fill_rect from INT32_MIN, ending before 0", A,
       [](glz_screen* s) { return glz_fill_rect(s, INT32_MIN, 0, INT32_MAX, 10, 1); }},
      {"glz_fill_rect colour 256", A,
       [](glz_screen* s) { return glz_fill_rect(s, 0, 0, 10, 10, 256); }},
      // text
      {"glz_print null bytes", A, [](glz_screen* s) { return glz_print(s, nullptr, 5); }},
      {"glz_print_utf8 null text", A, [](glz_screen* s) { return glz_print_utf8(s, nullptr, 3); }},
      {"glz_print_utf8 with a NUL", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "ab\0cd", 5); }},
      {"glz_print_utf8 cut short", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "мир\xd0", -1); }},
      {"glz_print_utf8 a lone continuation byte", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "a\x80z", -1); }},
      {"glz_print_utf8 a byte 0xFF", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "\xff", -1); }},
      {"glz_print_utf8 an overlong slash", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "a\xc0\xaf", -1); }},
      {"glz_print_utf8 a surrogate", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "\xed\xa0\x80", -1); }},
      {"glz_print_utf8 past U+10FFFF", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "\xf4\x90\x80\x80", -1); }},
      {"glz_print_utf8 a broken sequence before good text", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "\xd0z Привет, мир", -1); }},
      {"glz_print_utf8 good text, then the length cuts a character", GLZ_ERROR_ENCODING,
       [](glz_screen* s) { return glz_print_utf8(s, "Привет", 3); }},
      // glyph tables
      {"glz_set_glyphs height 12", A,
       [](glz_screen* s) { return glz_set_glyphs(s, 12, table, GLZ_GLYPH_TABLE_SIZE(12)); }},
      {"glz_set_glyphs a byte short", A,
       [](glz_screen* s) { return glz_set_glyphs(s, 16, table, sizeof table - 1); }},
      {"glz_set_glyphs null rows", A,
       [](glz_screen* s) { return glz_set_glyphs(s, 16, nullptr, sizeof table); }},
      {"glz_get_glyphs height 0", A,
       [](glz_screen* s) { return glz_get_glyphs(s, 0, table, sizeof table); }},
      {"glz_get_glyphs a byte too many", A,
       [](glz_screen* s) { return glz_get_glyphs(s, 16, table, sizeof table + 1); }},
      {"glz_load_psf2 null path", A, [](glz_screen* s) { return glz_load_psf2(s, nullptr); }},
      {"glz_load_psf2 a missing file", GLZ_ERROR_FILE,
       [](glz_screen* s) { return glz_load_psf2(s, "/nonexistent/font.psf"); }},
      {"glz_load_psf2 a folder", GLZ_ERROR_FILE,
       [](glz_screen* s) { return glz_load_psf2(s, "/"); }},
      {"glz_save_png null path", A, [](glz_screen* s) { return glz_save_png(s, nullptr); }},
      {"glz_save_png empty path", A, [](glz_screen* s) { return glz_save_png(s, ""); }},
      {"glz_save_png in a missing folder", GLZ_ERROR_FILE,
       [](glz_screen* s) { return glz_save_png(s, "/nonexistent/folder/picture.png"); }},
      // records
      {"glz_get_info null record", A, [](glz_screen* s) { return glz_get_info(s, nullptr); }},
      {"glz_get_info record of size 0", A,
       [](glz_screen* s) {
         // The record is set up properly first and then given its one fault, so the refusal can
         // come from the size and nothing else. The cases below that change a single field work
         // the same way.
         glz_screen_info info = GLZ_SCREEN_INFO_INIT;
         info.size = 0;
         return glz_get_info(s, &info);
       }},
      {"glz_lock_pixels null record", A, [](glz_screen* s) { return glz_lock_pixels(s, nullptr); }},
      {"glz_unlock_pixels without a lock", A,
       [](glz_screen* s) { return glz_unlock_pixels(s, 0, 480); }},
      // events
      {"glz_wait_event null record", A,
       [](glz_screen* s) { return glz_wait_event(s, 0, nullptr); }},
      {"glz_wait_event record of size 4", A,
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         // Too small for an event the library could fill. A shortened record is not refused as
         // such: SmallerRecordsOfAnOlderHeaderAreWrittenOnlyAsFarAsTheirSize passes one that ends
         // before `text` and gets its key.
         e.size = 4;
         return glz_wait_event(s, 0, &e);
       }},
      {"glz_push_event null record", A, [](glz_screen* s) { return glz_push_event(s, nullptr); }},
      {"glz_push_event kind NONE", A,
       [](glz_screen* s) {
         // Pushed just as the initialiser leaves it, with no kind chosen: a program that forgets
         // to set the kind gets a refusal, not an empty event in the queue.
         glz_event e = GLZ_EVENT_INIT;
         return glz_push_event(s, &e);
       }},
      {"glz_push_event kind DISPLAY_LOST", A,
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         // A kind the header defines but a program may not push. Keys and close requests can be
         // pushed, as AHeadlessScreenNeverWaitsForKeysThatCannotCome shows.
         e.kind = GLZ_EVENT_DISPLAY_LOST;
         return glz_push_event(s, &e);
       }},
      {"glz_push_event kind 99", A,
       [](glz_screen* s) {
         glz_event e = GLZ_EVENT_INIT;
         e.kind = 99;
         return glz_push_event(s, &e);
       }},
      {"glz_push_event key code -1", A,
       [](glz_screen* s) {
         // One below the smallest character code, 0.
         const glz_event e = Key(-1);
         return glz_push_event(s, &e);
       }},
      {"glz_push_event key code 256", A,
       [](glz_screen* s) {
         // Character codes end at 255, and extended codes are 255 + 256 x a second byte: 255, 511,
         // 767 and so on. 256 lies between two of them and is neither kind.
         const glz_event e = Key(256);
         return glz_push_event(s, &e);
       }},
      {"glz_push_event key code past the second bytes", A,
       [](glz_screen* s) {
         // 255 + 256 * 256 = 65791 has the form of an extended code, but its second byte would be
         // 256. The greatest that fits a byte is 255, which gives 65535.
         const glz_event e = Key(255 + 256 * 256);
         return glz_push_event(s, &e);
       }},
      // the beep
      {"glz_beep 0 Hz", A, [](glz_screen* s) { return glz_beep(s, 0, 10); }},
      {"glz_beep 30000 Hz", A, [](glz_screen* s) { return glz_beep(s, 30000, 10); }},
      {"glz_beep for -1 ms", A, [](glz_screen* s) { return glz_beep(s, 440, -1); }},
      {"glz_beep for a minute", A, [](glz_screen* s) { return glz_beep(s, 440, 60000); }},
  };
}

// A screen with something in every part a program can read back: its own glyph sets, colours,
// a palette entry, text, a rectangle, a text view and a cursor inside it.
void Furnish(glz_screen* s) {
  // An ASSERT that fails here leaves this function, not the test that called it; the test then
  // goes on with a screen furnished in part. The function has to return void for ASSERT to be
  // usable at all.
  ASSERT_EQ(glz_install_glyph_sets(s), GLZ_OK);
  // Entry 200 gets a colour of its own here and is also the colour of the rectangle below, so the
  // palette and the pixels both hold something a stray change would disturb.
  ASSERT_EQ(glz_set_palette(s, 200, 10, 20, 30), GLZ_OK);
  ASSERT_EQ(glz_set_colours(s, 14, 1), GLZ_OK);
  ASSERT_EQ(glz_clear(s, GLZ_CLEAR_SCREEN), GLZ_OK);
  ASSERT_EQ(glz_print_utf8(s, "Привет, мир", -1), GLZ_OK);
  // The rectangle runs past the corner on purpose: from (600, 440), 100 x 100 pixels would reach
  // (699, 539), and the picture ends at (639, 479), so 40 x 40 of them are drawn.
  ASSERT_EQ(glz_fill_rect(s, 600, 440, 100, 100, 200), GLZ_OK);
  // The view comes before the cursor, since the cursor must lie inside it. BadCases counts on
  // these two rows: 2 and 29 are the first ones outside.
  ASSERT_EQ(glz_set_text_view(s, 3, 28), GLZ_OK);
  ASSERT_EQ(glz_set_cursor(s, 5, 7), GLZ_OK);
}

// Each case runs between two readings of the whole state. The status, the form of the message, the
// unchanged state and the empty event queue are checked separately, so one case can report several
// failures and the loop still goes on to the next.
TEST(InterfaceBadArguments, EachIsAStatusAndAMessageAndLeavesTheScreenAsItWas) {
  Headless screen(GLZ_MODE_640X480X256);
  ASSERT_NE(screen.get(), nullptr);
  Furnish(screen);
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, so that a case which does change the screen fails alone and does
    // not make the cases after it fail too.
    const auto before = ReadState(screen);
    const int status = c.run(screen);
    EXPECT_EQ(status, c.status) << glz_status_string(status) << ": " << glz_last_error();
    // Copied before anything else is called, because a later call that failed on this thread would
    // replace the message.
    const std::string message = glz_last_error();
    // The part of `what` before its first space: "glz_set_mode 3 (a number without a mode)" gives
    // "glz_set_mode", and the message must then start with "glz_set_mode: ".
    const std::string call(c.what, std::strchr(c.what, ' '));
    EXPECT_EQ(message.rfind(call + ": ", 0), 0u) << "the message is \"" << message << "\"";
    // The name is followed by a colon and a space, so a length above the name's plus 4 means at
    // least three characters of explanation.
    EXPECT_GT(message.size(), call.size() + 4) << "the message says nothing";
    // Differences returns text, empty when the two states agree; comparing it with "" makes a
    // failure print what changed.
    EXPECT_EQ(Differences(before, ReadState(screen)), "");
    // Nothing was stored for a wait to find.
    glz_event e = GLZ_EVENT_INIT;
    EXPECT_EQ(glz_wait_event(screen, 0, &e), GLZ_ERROR_NO_INPUT) << "event kind " << e.kind;
  }
}

// The same refusals on the text console: the calls that need a picture say there is none, and
// the console is unchanged.
TEST(InterfaceBadArguments, TheTextConsoleHasNoPictureToChange) {
  // After the mode come the depth, left at 0, and the console's size, 40 columns by 10 rows. The
  // checks of `before` below make sure that this size really took effect.
  Headless screen(GLZ_MODE_TEXT, 0, 40, 10);
  ASSERT_EQ(glz_print_utf8(screen, "Привет", -1), GLZ_OK);
  const auto before = ReadState(screen);
  EXPECT_EQ(before.info.has_picture, 0);
  EXPECT_EQ(before.info.columns, 40);
  EXPECT_EQ(before.info.rows, 10);
  // The arguments would all do on a picture, down to a path in an ordinary folder, so the missing
  // picture is what has to be reported. The lambdas hold `screen` by reference and run within this
  // test.
  const std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"glz_set_colours", [&] { return glz_set_colours(screen, 1, 0); }},
      {"glz_put_pixel", [&] { return glz_put_pixel(screen, 0, 0, 1); }},
      {"glz_fill_rect", [&] { return glz_fill_rect(screen, 0, 0, 1, 1, 1); }},
      {"glz_set_palette", [&] { return glz_set_palette(screen, 0, 1, 1, 1); }},
      {"glz_save_png", [&] { return glz_save_png(screen, "/tmp/never-written.png"); }},
      {"glz_set_text_view", [&] { return glz_set_text_view(screen, 1, 2); }},
  };
  for (const auto& [name, run] : calls) {
    EXPECT_EQ(run(), GLZ_ERROR_NO_PICTURE) << name;
    EXPECT_EQ(std::string(glz_last_error()).rfind(name, 0), 0u) << glz_last_error();
  }
  // One comparison after the whole list is enough here: none of the calls may change anything, so
  // the state must still be the one read before the first.
  EXPECT_EQ(Differences(before, ReadState(screen)), "");
}

// A colour beyond the mode's depth, in modes of every depth: the greatest value is taken, the
// next is refused by every call that takes a colour.
TEST(InterfaceBadArguments, AColourBeyondTheDepthOfEachMode) {
  struct DepthCase {
    // `depth` is handed to the screen's opening. 0 leaves it to the mode; 16 opens the 256-colour
    // mode with 16-bit pixels instead, where a colour is the pixel's own value and no palette
    // number.
    std::int32_t mode, depth;
    std::uint32_t greatest;
  };
  for (const DepthCase& d : {DepthCase{GLZ_MODE_640X200X2, 0, 1},
                             {GLZ_MODE_320X200X4, 0, 3},
                             {GLZ_MODE_640X350X16, 0, 15},
                             {GLZ_MODE_640X480X16, 0, 15},
                             {GLZ_MODE_320X200X256, 0, 255},
                             {GLZ_MODE_640X480X256, 16, 0xFFFF}}) {
    SCOPED_TRACE("mode " + std::to_string(d.mode) + " depth " + std::to_string(d.depth));
    Headless screen(d.mode, d.depth);
    glz_screen_info info = GLZ_SCREEN_INFO_INIT;
    ASSERT_EQ(glz_get_info(screen, &info), GLZ_OK);
    // The count is one more than the greatest colour: 1 gives 2, 3 gives 4, 255 gives 256. With
    // 16-bit pixels there is no palette to count, and the record says 0.
    EXPECT_EQ(info.colours, d.depth == 16 ? 0 : static_cast<int>(d.greatest) + 1);
    // The greatest value must be accepted for both colours first. Without this, a library that
    // refused too much would pass the refusals below.
    ASSERT_EQ(glz_set_colours(screen, d.greatest, d.greatest), GLZ_OK);
    ASSERT_EQ(glz_put_pixel(screen, 3, 4, d.greatest), GLZ_OK);
    std::uint32_t got = 0;
    ASSERT_EQ(glz_get_pixel(screen, 3, 4, &got), GLZ_OK);
    EXPECT_EQ(got, d.greatest);
    // Taken after the good calls have changed the colours and a pixel, so the comparison at the
    // end covers the refused calls alone.
    const auto before = ReadState(screen);
    // One past the greatest: 2, 4, 16, 256 or 65536. Cut down to the mode's bits each of these
    // would become 0, a good colour, so the checks also tell a refusal from a silent cut.
    const std::uint32_t beyond = d.greatest + 1;
    EXPECT_EQ(glz_set_colours(screen, beyond, 0), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_set_colours(screen, 0, beyond), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_put_pixel(screen, 0, 0, beyond), GLZ_ERROR_ARGUMENT);
    EXPECT_EQ(glz_fill_rect(screen, 0, 0, 8, 8, beyond), GLZ_ERROR_ARGUMENT);
    if (info.colours > 0) {
      // Entries are numbered from 0, so the count itself is the first number without an entry: 16
      // in a mode of 16 colours.
      EXPECT_EQ(glz_set_palette(screen, info.colours, 1, 1, 1), GLZ_ERROR_ARGUMENT);
    } else {
      // Even entry 0 is refused here, with values that are good for a palette, because the screen
      // has none.
      EXPECT_EQ(glz_set_palette(screen, 0, 1, 1, 1), GLZ_ERROR_ARGUMENT) << "no palette at 16 bits";
    }
    EXPECT_EQ(Differences(before, ReadState(screen)), "");
  }
}

// A rectangle partly off the picture fills the part on it, and nothing else.
TEST(InterfaceBadArguments, ARectanglePartlyOffFillsThePartOnThePicture) {
  Headless screen(GLZ_MODE_320X200X256);
  // Columns -5 to 4 and rows -7 to 2, of which columns 0 to 4 and rows 0 to 2 are on the picture:
  // 5 x 3 pixels of colour 9.
  ASSERT_EQ(glz_fill_rect(screen, -5, -7, 10, 10, 9), GLZ_OK);
  // From (315, 195) the picture has 5 columns and 5 rows left, so 25 pixels out of the 100 x 100
  // take colour 10.
  ASSERT_EQ(glz_fill_rect(screen, 315, 195, 100, 100, 10), GLZ_OK);
  // INT32_MIN + INT32_MAX is -1, so the rectangle ends left of column 0. Nothing of it is on the
  // picture, and that is refused, not clipped to nothing.
  ASSERT_EQ(glz_fill_rect(screen, INT32_MIN, 100, INT32_MAX, 1, 11), GLZ_ERROR_ARGUMENT);
  // -1000000 + 1000001 = 1, so the rectangle ends just before column 1 and its last column is
  // column 0. It shows the clipping with a start far off the picture.
  ASSERT_EQ(glz_fill_rect(screen, -1000000, 100, 1000001, 1, 12), GLZ_OK);  // only (0, 100)
  // All 64000 pixels are read, since the fills must not touch anything outside their parts. The
  // ASSERTs stop at the first wrong pixel; with EXPECT, one misplaced fill could print thousands
  // of failures.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The three filled parts do not overlap, so the order of the tests below has no effect.
      // Colour 11 is not among them: the refused rectangle must have drawn nothing.
      std::uint32_t want = 0;
      if (x < 5 && y < 3) want = 9;
      if (x >= 315 && y >= 195) want = 10;
      if (x == 0 && y == 100) want = 12;
      std::uint32_t got = 99;
      ASSERT_EQ(glz_get_pixel(screen, x, y, &got), GLZ_OK);
      ASSERT_EQ(got, want) << "(" << x << ", " << y << ")";
    }
}

// ---- Opening ----------------------------------------------------------------------------------

TEST(InterfaceOpen, BadOptionsOpenNoScreenAndKeepNothing) {
  // `change` spoils options that are otherwise good, so each case has one fault and the status can
  // be laid to it.
  struct OpenCase {
    const char* what;
    int status;
    std::function<void(glz_open_options&)> change;
  };
  const std::vector<OpenCase> cases = {
      {"a mode number without a mode", GLZ_ERROR_MODE, [](auto& o) { o.mode = 4; }},
      {"mode 22", GLZ_ERROR_MODE, [](auto& o) { o.mode = 22; }},
      {"mode -1", GLZ_ERROR_MODE, [](auto& o) { o.mode = -1; }},
      {"back end 4", GLZ_ERROR_ARGUMENT, [](auto& o) { o.backend = 4; }},
      {"back end -1", GLZ_ERROR_ARGUMENT, [](auto& o) { o.backend = -1; }},
      {"depth 24", GLZ_ERROR_ARGUMENT, [](auto& o) { o.depth = 24; }},
      {"a console of -1 columns", GLZ_ERROR_ARGUMENT, [](auto& o) { o.text_columns = -1; }},
      {"a console of 100000 rows", GLZ_ERROR_ARGUMENT, [](auto& o) { o.text_rows = 100000; }},
      {"a record of 4 bytes", GLZ_ERROR_ARGUMENT, [](auto& o) { o.size = 4; }},
      {"a header of a newer minor version", GLZ_ERROR_VERSION,
       [](auto& o) {
         // Only the header's claim is raised, by one minor version; the record itself stays as
         // this build lays it out. A program built for more than the library has is refused when
         // it opens.
         o.header_version = GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR, GLZ_VERSION_MINOR + 1, 0);
       }},
      {"a header of the next major version", GLZ_ERROR_VERSION,
       [](auto& o) { o.header_version = GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR + 1, 0, 0); }},
      {"no header version", GLZ_ERROR_VERSION, [](auto& o) { o.header_version = 0; }},
  };
  for (const OpenCase& c : cases) {
    // Fresh options for each case, so that no case inherits the fault of the one before.
    glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
    options.backend = GLZ_BACKEND_HEADLESS;
    c.change(options);
    // Any pointer that is not null would serve; the address of `options` is at hand. It is never
    // used as a screen unless the open went wrong, and it makes a handle left unwritten visible.
    glz_screen* screen = reinterpret_cast<glz_screen*>(&options);  // must be overwritten
    EXPECT_EQ(glz_open(&options, &screen), c.status) << c.what << ": " << glz_last_error();
    EXPECT_EQ(screen, nullptr) << c.what;
    // Opening has no call name in its cases to compare with, so it is enough that the message is
    // not empty.
    EXPECT_NE(glz_last_error()[0], '\0') << c.what;
  }
  // The options are good this time and the place for the handle is missing, which must be refused
  // before a screen is made that nobody could close.
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  EXPECT_EQ(glz_open(&options, nullptr), GLZ_ERROR_ARGUMENT);
  // None of them holds the screen a process may have.
  Headless screen(GLZ_MODE_640X480X256);
  // After all the failed opens a good one must still work, which it would not if one of them had
  // kept something the next screen needs.
  EXPECT_NE(screen.get(), nullptr);
}

// A program built with an older header passes smaller records: the library writes no byte past
// the size the program gave.
TEST(InterfaceOpen, SmallerRecordsOfAnOlderHeaderAreWrittenOnlyAsFarAsTheirSize) {
  Headless screen(GLZ_MODE_640X480X256);
  // The record comes first and the canary right behind it, so a write that runs past the record's
  // full size lands in bytes the test looks at.
  struct {
    glz_screen_info info;
    unsigned char canary[16];
  } old;
  // The whole struct gets the pattern, the record as well as the canary. The bytes of the record
  // past its stated size must keep it too, not just those behind the record.
  std::memset(&old, 0xA5, sizeof old);
  // Ends the record just before `columns`, as if that member and those after it did not exist yet.
  // It has to follow the memset, which would overwrite it.
  old.info.size = offsetof(glz_screen_info, columns);
  ASSERT_EQ(glz_get_info(screen, &old.info), GLZ_OK);
  // The members before the cut must still be filled in; a library that wrote nothing at all would
  // pass the pattern check below.
  EXPECT_EQ(old.info.width, 640);
  EXPECT_EQ(old.info.colours, 256);
  // The library may not raise the size to that of its own, longer record: the program would then
  // take members for filled that it never got.
  EXPECT_LE(old.info.size, offsetof(glz_screen_info, columns));
  const auto* tail =
      reinterpret_cast<const unsigned char*>(&old.info) + offsetof(glz_screen_info, columns);
  // `info` is the struct's first member, so counting from `columns` to the end of `old` takes in
  // the rest of the record and the canary in one run.
  for (std::size_t i = 0; i < sizeof old - offsetof(glz_screen_info, columns); ++i)
    ASSERT_EQ(tail[i], 0xA5) << "byte " << i << " past the record's size was written";

  // The same check for an event that ends before `text`. The key is a letter, so there is text the
  // library could write, and the pattern shows that it left it out.
  struct {
    glz_event event;
    unsigned char canary[16];
  } key;
  std::memset(&key, 0xA5, sizeof key);
  key.event.size = offsetof(glz_event, text);
  // Pushed in a full-sized record and read in a short one: the two sizes have nothing to do with
  // each other, as each call goes by the record it is given.
  const glz_event a = Key('a');
  ASSERT_EQ(glz_push_event(screen, &a), GLZ_OK);
  ASSERT_EQ(glz_wait_event(screen, 0, &key.event), GLZ_OK);
  EXPECT_EQ(key.event.kind, GLZ_EVENT_KEY);
  EXPECT_EQ(key.event.code, 'a');
  const auto* after =
      reinterpret_cast<const unsigned char*>(&key.event) + offsetof(glz_event, text);
  for (std::size_t i = 0; i < sizeof key - offsetof(glz_event, text); ++i)
    ASSERT_EQ(after[i], 0xA5) << "byte " << i << " past the event's size was written";

  // And for the pixel record, cut before `width`. Its members before the cut include the pitch,
  // which is checked at 640 bytes for 640 pixels of one byte.
  struct {
    glz_pixels pixels;
    unsigned char canary[16];
  } lock;
  std::memset(&lock, 0xA5, sizeof lock);
  lock.pixels.size = offsetof(glz_pixels, width);
  ASSERT_EQ(glz_lock_pixels(screen, &lock.pixels), GLZ_OK);
  EXPECT_EQ(lock.pixels.pitch, 640);
  // The lock was really taken, short record or not, so it is given back before the pattern is
  // looked at.
  ASSERT_EQ(glz_unlock_pixels(screen, 0, 0), GLZ_OK);
  const auto* rest =
      reinterpret_cast<const unsigned char*>(&lock.pixels) + offsetof(glz_pixels, width);
  for (std::size_t i = 0; i < sizeof lock - offsetof(glz_pixels, width); ++i)
    ASSERT_EQ(rest[i], 0xA5) << "byte " << i << " past the pixels record's size was written";
}

// ---- Pixel access -----------------------------------------------------------------------------

TEST(InterfacePixels, ALockIsTakenOnceAndGivenBackOnce) {
  {
    // The block makes the screen close while its second lock is still held; the rest of the test
    // depends on that.
    Headless screen(GLZ_MODE_640X480X256);
    glz_pixels p = GLZ_PIXELS_INIT;
    ASSERT_EQ(glz_lock_pixels(screen, &p), GLZ_OK);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.bytes_per_pixel, 1);
    // The pitch may be larger than the width, so a line's start is always found through the pitch.
    // The write below does so: pixel (7, 5) is at 5 * pitch + 7, which is 3207 with a pitch of
    // 640.
    EXPECT_GE(p.pitch, 640);
    p.pixels[5 * p.pitch + 7] = 42;
    glz_pixels again = GLZ_PIXELS_INIT;
    // The lock does not nest. The second request comes from the thread that holds the first and
    // must return with a status; waiting for itself, it would never end.
    EXPECT_EQ(glz_lock_pixels(screen, &again), GLZ_ERROR_ARGUMENT) << "a second lock";
    // Names the written line as 5 to 6. It also shows that the refused second lock left the first
    // one in place to be given back.
    EXPECT_EQ(glz_unlock_pixels(screen, 5, 6), GLZ_OK);
    EXPECT_EQ(glz_unlock_pixels(screen, 5, 6), GLZ_ERROR_ARGUMENT) << "a second unlock";
    std::uint32_t got = 0;
    // Reads through the ordinary call what was written through the pointer: both must see the same
    // pixel, with x first here and the row first in the pointer arithmetic.
    ASSERT_EQ(glz_get_pixel(screen, 7, 5, &got), GLZ_OK);
    EXPECT_EQ(got, 42u);
    // Closed while locked: the lock goes with the screen.
    ASSERT_EQ(glz_lock_pixels(screen, &p), GLZ_OK);
  }
  // The lock went with the screen: another thread can use a new one (it would wait for ever on a
  // lock left held).
  int status = -100;
  // The new screen is opened, drawn on and closed within the other thread. The status starts at a
  // value no call here is expected to give, so a thread that never reached the fill would be
  // noticed.
  std::thread other([&] {
    Headless screen(GLZ_MODE_320X200X256);
    status = glz_fill_rect(screen, 0, 0, 10, 10, 3);
  });
  // Waits for the thread before `status` is read, which it writes without a lock. If the old lock
  // were still held, the test would hang here.
  other.join();
  EXPECT_EQ(status, GLZ_OK);
}

// ---- Keys -------------------------------------------------------------------------------------

TEST(InterfaceKeys, AHeadlessScreenNeverWaitsForKeysThatCannotCome) {
  Headless screen(GLZ_MODE_640X480X256);
  glz_event e = GLZ_EVENT_INIT;
  // -1 must end with a status too, since no keyboard could ever end the wait. If the library did
  // wait, the test would hang instead of failing.
  EXPECT_EQ(glz_wait_event(screen, -1, &e), GLZ_ERROR_NO_INPUT);
  EXPECT_EQ(glz_wait_key(screen, &e), GLZ_ERROR_NO_INPUT);
  // A null record is fine for glz_wait_key, and the status is still about the missing input.
  // glz_wait_event refuses one with GLZ_ERROR_ARGUMENT, as BadCases has it.
  EXPECT_EQ(glz_wait_key(screen, nullptr), GLZ_ERROR_NO_INPUT);
  // Pushed events come back in order, each with what it carries.
  const glz_event keys[] = {Key('x'), Key(0xA0 /* а */), Key(255 + 256 * 59 /* F1 */)};
  for (const glz_event& k : keys) ASSERT_EQ(glz_push_event(screen, &k), GLZ_OK);
  // Nothing but the kind is set, so the event is expected back with code 0 and no text. It follows
  // the keys in the same queue and must come out last.
  glz_event close = GLZ_EVENT_INIT;
  close.kind = GLZ_EVENT_CLOSE;
  ASSERT_EQ(glz_push_event(screen, &close), GLZ_OK);
  // The text is the key's character in UTF-8: code 0xA0 is the Cyrillic letter in code page 866.
  // The F1 key, 255 + 256 * 59 = 15359, is no character and has an empty text, as the close
  // request has.
  const struct {
    int kind, code;
    const char* text;
  } want[] = {{GLZ_EVENT_KEY, 'x', "x"},
              {GLZ_EVENT_KEY, 0xA0, "а"},
              {GLZ_EVENT_KEY, 255 + 256 * 59, ""},
              {GLZ_EVENT_CLOSE, 0, ""}};
  for (const auto& w : want) {
    // A new record for each event, so that nothing left from the one before can pass for a value
    // that was not written.
    glz_event got = GLZ_EVENT_INIT;
    ASSERT_EQ(glz_wait_event(screen, -1, &got), GLZ_OK);
    EXPECT_EQ(got.kind, w.kind);
    EXPECT_EQ(got.code, w.code);
    EXPECT_STREQ(got.text, w.text);
  }
  // Four events went in and four came out; a fifth would mean that one had been delivered twice.
  EXPECT_EQ(glz_wait_event(screen, 0, &e), GLZ_ERROR_NO_INPUT);
  // Keys that came together end one glz_wait_key; the others are dropped.
  for (const glz_event& k : keys) ASSERT_EQ(glz_push_event(screen, &k), GLZ_OK);
  // Three keys are waiting, 'x' first. The call hands over that one and clears the other two,
  // which the GLZ_ERROR_NO_INPUT of the next glz_wait_key confirms.
  ASSERT_EQ(glz_wait_key(screen, &e), GLZ_OK);
  EXPECT_EQ(e.kind, GLZ_EVENT_KEY);
  EXPECT_EQ(e.code, 'x');
  EXPECT_EQ(glz_wait_key(screen, &e), GLZ_ERROR_NO_INPUT);
}

// A wake that came before the wait ends it, on a headless screen as on any other.
TEST(InterfaceKeys, AWakeBeforeTheWaitEndsIt) {
  Headless screen(GLZ_MODE_640X480X256);
  // Both kinds of wait run on the same screen, one after the other, so the second round also
  // depends on the first having used up its wake.
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "glz_wait_key" : "glz_wait_event");
    ASSERT_EQ(glz_wake(screen), GLZ_OK);
    glz_event e = GLZ_EVENT_INIT;
    // The wake is remembered until a wait comes. It ends the wait with GLZ_OK and an event of its
    // own kind, where a headless screen without it would say GLZ_ERROR_NO_INPUT.
    ASSERT_EQ(key ? glz_wait_key(screen, &e) : glz_wait_event(screen, -1, &e), GLZ_OK)
        << glz_last_error();
    EXPECT_EQ(e.kind, GLZ_EVENT_WAKE);
    // The wake was used up.
    EXPECT_EQ(glz_wait_event(screen, 0, &e), GLZ_ERROR_NO_INPUT);
  }
}

// ---- The process ---------------------------------------------------------------------------

// The signals the process catches and ignores, as /proc tells them.
std::string Dispositions() {
  // A file of the Linux kernel. Where it cannot be opened the loop reads nothing and the result is
  // empty, which the test checks for.
  std::ifstream status("/proc/self/status");
  std::string line, out;
  // The two lines hold the signal sets as hexadecimal masks. They are kept as text, since the test
  // only asks whether they are still the same.
  while (std::getline(status, line))
    if (line.rfind("SigIgn:", 0) == 0 || line.rfind("SigCgt:", 0) == 0) out += line + " ";
  return out;
}

// Headless screens touch no signal: none is caught or ignored that was not before, with a screen
// open and after it closed.
TEST(InterfaceProcess, HeadlessScreensLeaveTheSignalsAlone) {
  const std::string before = Dispositions();
  // Without this, two empty results would compare equal and the test would pass having seen
  // nothing.
  ASSERT_NE(before, "");
  {
    Headless screen(GLZ_MODE_640X480X256);
    ASSERT_EQ(glz_print_utf8(screen, "Привет", -1), GLZ_OK);
    glz_event e = GLZ_EVENT_INIT;
    // Printing, waiting for a key and beeping are run before the masks are compared, so a handler
    // set up on first use would show as well as one set up by the open.
    EXPECT_EQ(glz_wait_key(screen, &e), GLZ_ERROR_NO_INPUT);
    EXPECT_EQ(glz_beep(screen, 440, 1), GLZ_OK);
    EXPECT_EQ(Dispositions(), before) << "with a screen open";
    // Opened while the first screen is still there, so the next comparison covers both at once.
    // They close together at the end of the block.
    Headless text(GLZ_MODE_TEXT);
    ASSERT_EQ(glz_print(text, "abc\n", 4), GLZ_OK);
    EXPECT_EQ(Dispositions(), before) << "with a text console open";
  }
  // Restoring is not enough to pass: the earlier comparisons need the masks unchanged while the
  // screens are open, and this one needs them unchanged after the closes.
  EXPECT_EQ(Dispositions(), before) << "after the close";
}

// ---- Statuses, messages, versions --------------------------------------------------------------

TEST(InterfaceStatus, EveryStatusHasANameOfItsOwn) {
  // A list kept by hand: a status added to the header is not checked until it is added here.
  const int statuses[] = {GLZ_OK,
                          GLZ_ERROR_ARGUMENT,
                          GLZ_ERROR_VERSION,
                          GLZ_ERROR_MODE,
                          GLZ_ERROR_BACKEND,
                          GLZ_ERROR_BUSY,
                          GLZ_ERROR_NO_PICTURE,
                          GLZ_ERROR_NO_INPUT,
                          GLZ_ERROR_ENCODING,
                          GLZ_ERROR_FILE,
                          GLZ_ERROR_FORMAT,
                          GLZ_ERROR_MEMORY};
  // Collects the names seen so far. Each new one is compared with those before it, so by the end
  // each pair has been compared once.
  std::vector<std::string> names;
  for (int status : statuses) {
    const char* name = glz_status_string(status);
    ASSERT_NE(name, nullptr) << status;
    // More than three characters, which a bare "OK" would not satisfy: each status needs words a
    // reader can use in a message.
    EXPECT_GT(std::strlen(name), 3u) << status;
    for (const std::string& other : names) EXPECT_NE(other, name) << status;
    names.push_back(name);
  }
  // Numbers that are no status, on both sides of 0 and at the ends of int. They must still get a
  // string, because callers print it directly, and not one that belongs to a real status.
  for (int unknown : {1, -12, -100, INT_MIN, INT_MAX}) {
    const char* name = glz_status_string(unknown);
    ASSERT_NE(name, nullptr) << unknown;
    for (const std::string& known : names) EXPECT_NE(known, name) << unknown;
  }
}

TEST(InterfaceStatus, TheLastErrorBelongsToTheThreadThatFailed) {
  // The starting text is not empty, so an empty result proves that the thread ran and read an
  // empty message.
  std::string fresh = "unset";
  std::thread([&] { fresh = glz_last_error(); }).join();
  EXPECT_EQ(fresh, "") << "a thread that has not failed has no message";
  ASSERT_EQ(glz_set_mode(nullptr, 1), GLZ_ERROR_ARGUMENT);
  // Kept as a copy, so that the comparisons further down are with the text as it was now, whatever
  // happens to the library's own storage.
  const std::string mine = glz_last_error();
  std::string theirs;
  std::thread([&] {
    glz_clear(nullptr, 0);
    // Read inside the thread that failed; read after the join, glz_last_error would give this
    // thread's message instead.
    theirs = glz_last_error();
  }).join();
  // Both threads have failed by now, each in another call. A message shared between them would
  // read glz_clear here.
  EXPECT_EQ(glz_last_error(), mine);
  EXPECT_EQ(theirs.rfind("glz_clear", 0), 0u) << theirs;
  // A call that succeeds leaves the message of the last failure.
  EXPECT_EQ(glz_check_version(GLZ_VERSION), GLZ_OK);
  EXPECT_EQ(glz_last_error(), mine);
}

TEST(InterfaceStatus, TheVersionCheck) {
  // The left side comes from the library and the right side from the header this test was built
  // with, so a mismatch of the two installs fails here first.
  EXPECT_EQ(glz_version(), GLZ_VERSION);
  EXPECT_EQ(std::string(glz_version_string()), std::to_string(GLZ_VERSION_MAJOR) + "." +
                                                   std::to_string(GLZ_VERSION_MINOR) + "." +
                                                   std::to_string(GLZ_VERSION_PATCH));
  EXPECT_EQ(glz_check_version(GLZ_VERSION), GLZ_OK);
  // Everything but the library's own version or an earlier one of the same major is unsuitable: a
  // later patch, a later minor, the next major, and also the major before, however high its minor
  // and patch are.
  const struct {
    std::uint32_t version;
    int status;
  } cases[] = {
      {GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR, GLZ_VERSION_MINOR, GLZ_VERSION_PATCH + 1),
       GLZ_ERROR_VERSION},
      {GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR, GLZ_VERSION_MINOR + 1, 0), GLZ_ERROR_VERSION},
      {GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR + 1, 0, 0), GLZ_ERROR_VERSION},
      {GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR - 1, 9, 9), GLZ_ERROR_VERSION},
      {0xFFFFFFFFu, GLZ_ERROR_VERSION},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glz_check_version(c.version), c.status) << std::hex << c.version;
    // The message has to name the version that is installed, so that whoever reads it can see
    // which side to change. It is searched for anywhere in the text.
    EXPECT_NE(std::string(glz_last_error()).find(glz_version_string()), std::string::npos)
        << "the message names this library's version: " << glz_last_error();
  }
}

}  // namespace

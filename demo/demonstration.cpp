/*
 * Runs the demonstration on one screen handle, opened first and closed last. Each screen is
 * printed and then held by a key wait; a lost display does not stop the sequence, but is gathered
 * with |= so that a later good wait cannot erase it.
 */
#include "demo/demonstration.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "demo/demonstration_texts.h"

namespace {

constexpr std::string_view kTitle = DemonstrationTitle;
constexpr std::string_view kSeparator = "  ";
constexpr std::string_view kPrompt = DemonstrationPrompt;
constexpr std::string_view kCredit = DemonstrationCredit;

// Texts go through the UTF-8 call, unlike the chart, whose codes are sent as raw bytes.
void Print(glz_screen* screen, std::string_view text, bool newline) {
  glz_print_utf8(screen, text.data(), static_cast<std::ptrdiff_t>(text.size()));
  if (newline) glz_newline(screen);
}

// The wait, and whether it found the display gone.
bool WaitForKey(glz_screen* screen) {
  // A wait that fails counts as false here, whatever the event holds.
  glz_event event = GLZ_EVENT_INIT;
  return glz_wait_key(screen, &event) == GLZ_OK && event.kind == GLZ_EVENT_DISPLAY_LOST;
}

}  // namespace

void PrintCharacterChart(glz_screen* screen) {
  // The counter is an int because an 8-bit one could never pass 255 and end the loop.
  for (int i = 0; i <= 255; ++i) {
    const char code = static_cast<char>(i);
    // The explicit length lets code 0 be passed like the others.
    glz_print(screen, &code, 1);
    glz_print(screen, kSeparator.data(), kSeparator.size());
    // Code 15 gives 16 % 16 == 0 and ends the first line; code 255 ends the last, so a further
    // newline leaves a blank line.
    if ((i + 1) % 16 == 0) glz_newline(screen);
  }
}

int RunDemonstration(bool* displayLost) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  // Ctrl+C ends the demonstration, as any console program.
  options.flags = GLZ_OPEN_INTERRUPT_ENDS;
  glz_screen* screen = nullptr;
  // This failure returns before displayLost is written, so the caller must initialise it.
  if (glz_open(&options, &screen) != GLZ_OK) {
    std::fprintf(stderr, "glifoza: %s\n", glz_last_error());
    return 1;
  }
  *displayLost = false;

  Print(screen, kTitle, true);
  PrintCharacterChart(screen);
  *displayLost |= WaitForKey(screen);

  // Without a window the mode switches leave the text in the terminal, and so do the screens.
  glz_set_mode(screen, GLZ_MODE_640X350X16);
  glz_install_glyph_sets(screen);
  PrintCharacterChart(screen);
  glz_newline(screen);
  Print(screen, kPrompt, true);
  *displayLost |= WaitForKey(screen);

  glz_set_mode(screen, GLZ_MODE_640X480X256);
  PrintCharacterChart(screen);
  glz_newline(screen);
  Print(screen, kPrompt, true);
  *displayLost |= WaitForKey(screen);

  glz_clear(screen, GLZ_CLEAR_DEFAULT);
  Print(screen, kCredit, true);
  glz_newline(screen);
  Print(screen, kPrompt, true);
  *displayLost |= WaitForKey(screen);

  glz_close(screen);
  return 0;
}

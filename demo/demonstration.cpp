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

// The first failure of a call, kept until the end: running out of memory or a thread the system
// would not give ends the demonstration, with the screen closed first (the terminal as it was)
// and then the message. A mode whose window cannot open is no failure: its screen comes to the
// terminal.
struct Run {
  glz_screen* screen = nullptr;
  bool* displayLost = nullptr;
  int status = GLZ_OK;
  char message[512] = "";
};

bool Ok(Run& run, int status) {
  if (status != GLZ_OK && run.status == GLZ_OK) {
    run.status = status;
    std::snprintf(run.message, sizeof run.message, "%s", glz_last_error());
  }
  return run.status == GLZ_OK;
}

void Print(Run& run, std::string_view text, bool newline) {
  if (Ok(run, glz_print_utf8(run.screen, text.data(), static_cast<std::ptrdiff_t>(text.size()))) &&
      newline)
    Ok(run, glz_newline(run.screen));
}

void Chart(Run& run) {
  if (run.status == GLZ_OK) Ok(run, PrintCharacterChart(run.screen));
}

// The wait, and whether it found the display gone. Input that has ended (a file or a pipe read to
// its end) ends no screen: the screens follow each other.
void WaitForKey(Run& run) {
  if (run.status != GLZ_OK) return;
  glz_event event = GLZ_EVENT_INIT;
  const int status = glz_wait_key(run.screen, &event);
  if (status == GLZ_ERROR_NO_INPUT) return;
  if (Ok(run, status) && event.kind == GLZ_EVENT_DISPLAY_LOST) *run.displayLost = true;
}

void SetMode(Run& run, int32_t mode) {
  if (run.status != GLZ_OK) return;
  // Without a window the mode switches leave the text in the terminal, and so do the screens.
  const int status = glz_set_mode(run.screen, mode);
  if (status != GLZ_ERROR_BACKEND) Ok(run, status);
}

void TerminalScreen(Run& run) {
  Print(run, kTitle, true);
  Chart(run);
  WaitForKey(run);
}

void FirstWindow(Run& run) {
  SetMode(run, GLZ_MODE_640X350X16);
  if (run.status == GLZ_OK) Ok(run, glz_install_glyph_sets(run.screen));
  Chart(run);
  if (run.status == GLZ_OK) Ok(run, glz_newline(run.screen));
  Print(run, kPrompt, true);
  WaitForKey(run);
}

void SecondWindow(Run& run) {
  SetMode(run, GLZ_MODE_640X480X256);
  Chart(run);
  if (run.status == GLZ_OK) Ok(run, glz_newline(run.screen));
  Print(run, kPrompt, true);
  WaitForKey(run);
}

void CreditScreen(Run& run) {
  if (run.status == GLZ_OK) Ok(run, glz_clear(run.screen, GLZ_CLEAR_DEFAULT));
  Print(run, kCredit, true);
  if (run.status == GLZ_OK) Ok(run, glz_newline(run.screen));
  Print(run, kPrompt, true);
  WaitForKey(run);
}

constexpr void (*kScreens[])(Run&) = {TerminalScreen, FirstWindow, SecondWindow, CreditScreen};

}  // namespace

int PrintCharacterChart(glz_screen* screen) {
  for (int i = 0; i <= 255; ++i) {
    const char code = static_cast<char>(i);
    int status = glz_print(screen, &code, 1);
    if (status == GLZ_OK) status = glz_print(screen, kSeparator.data(), kSeparator.size());
    if (status == GLZ_OK && (i + 1) % 16 == 0) status = glz_newline(screen);
    if (status != GLZ_OK) return status;
  }
  return GLZ_OK;
}

int RunDemonstration(bool* displayLost) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  // Ctrl+C ends the demonstration, as any console program.
  options.flags = GLZ_OPEN_INTERRUPT_ENDS;
  glz_screen* screen = nullptr;
  if (glz_open(&options, &screen) != GLZ_OK) {
    std::fprintf(stderr, "glifoza: %s\n", glz_last_error());
    return 1;
  }
  *displayLost = false;
  Run run;
  run.screen = screen;
  run.displayLost = displayLost;
  for (void (*show)(Run&) : kScreens) show(run);
  glz_close(screen);
  if (run.status == GLZ_OK) return 0;
  std::fprintf(stderr, "glifoza: %s\n", run.message);
  return 1;
}

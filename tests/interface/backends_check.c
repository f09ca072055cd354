/* A program of the library's own for the back end tests, in C with nothing but glifoza.h:
 * opens a screen on the back end it is told, prints "Привет, мир" in colour, keeps its picture,
 * waits for a key and writes the event that ended the wait into a report file.
 *   backends_check terminal|window REPORT [interrupt-ends] [keep-signals] [wake] [animate]
 *                  [picture PNG]
 * The report holds one line: "<kind> <code> <text>", kind one of KEY CLOSE DISPLAY_LOST
 * INTERRUPT WAKE NONE, or "FAILED <status>: <message>". The exit status is 0 when the wait
 * ended, 1 when a call failed. With keep-signals the screen is opened with
 * GLZ_OPEN_KEEP_SIGNALS, and the signals the process catches or ignores must be the same with the
 * screen open as before it. With wake another thread calls glz_wake once the greeting is printed
 * (before or during the wait: either ends it). With animate the program changes every line of
 * its picture again and again, a frame about every millisecond, and looks for an event between
 * frames instead of waiting; once the frames have begun it writes the file REPORT.animating.
 * With close-from-thread the program waits in glz_wait_event(-1) while another thread closes the
 * screen as soon as the file REPORT.close exists; the report is then "CLOSED <status>", and in
 * the terminal the program reads a line from its standard input before it ends (keys typed after
 * the close reach nothing of the closed screen).
 * After a lost display the program ends with _exit(). */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <glifoza/glifoza.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* const kinds[] = {"NONE", "KEY", "CLOSE", "DISPLAY_LOST", "INTERRUPT", "WAKE"};

static int Report(const char* path, const char* line) {
  FILE* f = fopen(path, "w");
  if (f == NULL) return 1;
  fprintf(f, "%s\n", line);
  return fclose(f) != 0;
}

/* The process's caught and ignored signals, as /proc tells them. */
static void Dispositions(char* out, size_t size) {
  out[0] = '\0';
  FILE* f = fopen("/proc/self/status", "r");
  if (f == NULL) return;
  char line[256];
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "SigIgn:", 7) == 0 || strncmp(line, "SigCgt:", 7) == 0)
      strncat(out, line, size - strlen(out) - 1);
  fclose(f);
}

static void* Wake(void* screen) {
  glz_wake((glz_screen*)screen);
  return NULL;
}

static char closeTrigger[600];

/* Closes the screen once the test has seen the main thread in its wait and made the trigger. */
static void* CloseWhenTold(void* screen) {
  const struct timespec pause = {0, 10 * 1000 * 1000};
  while (access(closeTrigger, F_OK) != 0) nanosleep(&pause, NULL);
  glz_close((glz_screen*)screen);
  return NULL;
}

static int Failed(const char* report, int status) {
  char line[600];
  snprintf(line, sizeof line, "FAILED %s: %s", glz_status_string(status), glz_last_error());
  Report(report, line);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: backends_check terminal|window REPORT [interrupt-ends] [picture PNG]\n");
    return 2;
  }
  const char* report = argv[2];
  const char* picture = NULL;
  int wake = 0, animate = 0, closeFromThread = 0;
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = strcmp(argv[1], "window") == 0 ? GLZ_BACKEND_WINDOW : GLZ_BACKEND_TERMINAL;
  options.mode = GLZ_MODE_640X480X256;
  options.title = "glz-backends";
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "interrupt-ends") == 0) options.flags |= GLZ_OPEN_INTERRUPT_ENDS;
    if (strcmp(argv[i], "keep-signals") == 0) options.flags |= GLZ_OPEN_KEEP_SIGNALS;
    if (strcmp(argv[i], "wake") == 0) wake = 1;
    if (strcmp(argv[i], "animate") == 0) animate = 1;
    if (strcmp(argv[i], "close-from-thread") == 0) closeFromThread = 1;
    if (strcmp(argv[i], "picture") == 0 && i + 1 < argc) picture = argv[++i];
  }
  char before[256], during[256];
  Dispositions(before, sizeof before);
  glz_screen* screen = NULL;
  int status = glz_open(&options, &screen);
  if (status != GLZ_OK) return Failed(report, status);
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  if ((status = glz_get_info(screen, &info)) != GLZ_OK) return Failed(report, status);
  if (info.backend != options.backend) {
    Report(report, "FAILED the screen is on another back end");
    return 1;
  }
  glz_install_glyph_sets(screen);
  if (info.has_picture) {
    glz_set_colours(screen, 14, 1);
    glz_clear(screen, GLZ_CLEAR_SCREEN);
  }
  if ((status = glz_print_utf8(screen, "Привет, мир", -1)) != GLZ_OK) return Failed(report, status);
  Dispositions(during, sizeof during);
  if ((options.flags & GLZ_OPEN_KEEP_SIGNALS) && strcmp(before, during) != 0) {
    char line[600];
    snprintf(line, sizeof line, "FAILED signal dispositions changed: %s-> %s", before, during);
    for (char* c = line; *c; ++c)
      if (*c == '\n' || *c == '\t') *c = ' ';
    Report(report, line);
    glz_close(screen);
    return 1;
  }
  if (picture && (status = glz_save_png(screen, picture)) != GLZ_OK) return Failed(report, status);
  pthread_t waker;
  if (wake && pthread_create(&waker, NULL, Wake, screen) != 0) {
    Report(report, "FAILED no thread");
    return 1;
  }
  glz_event event = GLZ_EVENT_INIT;
  if (closeFromThread) {
    pthread_t closer;
    snprintf(closeTrigger, sizeof closeTrigger, "%s.close", report);
    if (pthread_create(&closer, NULL, CloseWhenTold, screen) != 0) {
      Report(report, "FAILED no thread");
      return 1;
    }
    status = glz_wait_event(screen, -1, &event);
    pthread_join(closer, NULL);
    char line[600];
    snprintf(line, sizeof line, "CLOSED %s", glz_status_string(status));
    Report(report, line);
    if (glz_print(screen, "x", 1) != GLZ_ERROR_ARGUMENT) {
      Report(report, "FAILED the screen is open after its close");
      return 1;
    }
    if (options.backend == GLZ_BACKEND_TERMINAL && fgets(line, sizeof line, stdin) == NULL)
      return 1;
    return 0;
  }
  if (animate) {
    char marker[600];
    snprintf(marker, sizeof marker, "%s.animating", report);
    for (int frame = 0;; ++frame) {
      glz_set_colours(screen, 15, frame % 2 ? 1 : 4);
      glz_clear(screen, GLZ_CLEAR_SCREEN);
      if (frame == 20 && Report(marker, "animating") != 0) return Failed(report, GLZ_OK);
      status = glz_wait_event(screen, 1, &event);
      if (status != GLZ_OK || event.kind != GLZ_EVENT_NONE) break;
    }
  } else {
    status = glz_wait_key(screen, &event);
  }
  if (wake) pthread_join(waker, NULL);
  if (status == GLZ_OK && event.kind == GLZ_EVENT_DISPLAY_LOST) {
    Report(report, "DISPLAY_LOST 0 ");
    _exit(0); /* exit() could wait on the dead display's connection */
  }
  glz_close(screen);
  if (status != GLZ_OK) return Failed(report, status);
  char line[64];
  const int known = event.kind >= 0 && event.kind <= GLZ_EVENT_WAKE;
  snprintf(line, sizeof line, "%s %d %s", known ? kinds[event.kind] : "?", (int)event.code,
           event.text);
  return Report(report, line);
}

/* A program of its own, as a user writes one, for the tools people run on their programs
 * (valgrind, ThreadSanitizer): a 640x480 window, drawing by calls and straight into the locked
 * picture, text, a wake from another thread while the program waits, a mode switch, a saved
 * picture, and the end. Run with a display, it exercises the window's thread and the screen's
 * lock beside the program's; without one, the terminal or the headless back end. Prints "own
 * program: ok" and exits 0 when every call did what it should. */
#include <glifoza/glifoza.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

static int failures;

static void Check(int status, const char* what) {
  if (status != GLZ_OK) {
    fprintf(stderr, "own program: %s: %s (%s)\n", what, glz_status_string(status),
            glz_last_error());
    ++failures;
  }
}

static void* Waker(void* screen) {
  for (int i = 0; i < 20; ++i) glz_wake((glz_screen*)screen);
  return NULL;
}

static void Draw(glz_screen* screen, int round) {
  Check(glz_fill_rect(screen, 0, 0, 640, 480, (uint32_t)(round % 16)), "glz_fill_rect");
  glz_pixels p = GLZ_PIXELS_INIT;
  Check(glz_lock_pixels(screen, &p), "glz_lock_pixels");
  if (p.pixels) {
    for (int y = 100; y < 200; ++y) memset(p.pixels + y * p.pitch, 4 + round % 8, 300);
    Check(glz_unlock_pixels(screen, 100, 200), "glz_unlock_pixels");
  }
  Check(glz_set_cursor(screen, 20, 10), "glz_set_cursor");
  Check(glz_print_utf8(screen, "Своя программа", -1), "glz_print_utf8");
  Check(glz_put_pixel(screen, 5, 5, 15), "glz_put_pixel");
}

int main(int argc, char** argv) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.mode = GLZ_MODE_640X480X256;
  glz_screen* screen = NULL;
  Check(glz_open(&options, &screen), "glz_open");
  if (!screen) return 1;
  Check(glz_install_glyph_sets(screen), "glz_install_glyph_sets");
  for (int round = 0; round < 30; ++round) {
    Draw(screen, round);
    pthread_t waker;
    if (pthread_create(&waker, NULL, Waker, screen) == 0) {
      glz_event event = GLZ_EVENT_INIT;
      Check(glz_wait_event(screen, 200, &event), "glz_wait_event");
      pthread_join(waker, NULL);
    }
  }
  Check(glz_set_mode(screen, GLZ_MODE_640X350X16), "glz_set_mode");
  Draw(screen, 1);
  if (argc > 1) Check(glz_save_png(screen, argv[1]), "glz_save_png");
  Check(glz_set_mode(screen, GLZ_MODE_640X480X256), "glz_set_mode back");
  Draw(screen, 2);
  glz_close(screen);
  if (failures) return 1;
  puts("own program: ok");
  return 0;
}

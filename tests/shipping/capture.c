/* Preloaded into an example run on a headless screen: it feeds the keys the test gives and keeps
 * the picture the program shows each time it waits, so the example itself stays as a person
 * would write it.
 *   GLIFOZA_CAPTURE_KEYS  key codes, separated by commas, pushed when the screen opens
 *   GLIFOZA_CAPTURE_DIR   wait-N.png: the picture at the N-th wait (from 0); close.png: at the
 *                         close */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <glifoza/glifoza.h>
#include <stdio.h>
#include <stdlib.h>

static int waits;

static void* Real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == NULL) {
    fprintf(stderr, "capture: no %s in the library\n", name);
    exit(99);
  }
  return f;
}

static void Keep(glz_screen* screen, const char* name) {
  const char* dir = getenv("GLIFOZA_CAPTURE_DIR");
  if (dir == NULL || screen == NULL) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/%s.png", dir, name);
  int (*save)(glz_screen*, const char*) = (int (*)(glz_screen*, const char*))Real("glz_save_png");
  int status = save(screen, path);
  if (status != GLZ_OK && status != GLZ_ERROR_NO_PICTURE)
    fprintf(stderr, "capture: %s: %s\n", path, glz_last_error());
}

static void KeepWait(glz_screen* screen) {
  char name[32];
  snprintf(name, sizeof name, "wait-%d", waits++);
  Keep(screen, name);
}

int glz_open(const glz_open_options* options, glz_screen** screen) {
  int (*open)(const glz_open_options*, glz_screen**) =
      (int (*)(const glz_open_options*, glz_screen**))Real("glz_open");
  int status = open(options, screen);
  const char* keys = getenv("GLIFOZA_CAPTURE_KEYS");
  if (status != GLZ_OK || keys == NULL) return status;
  int (*push)(glz_screen*, const glz_event*) =
      (int (*)(glz_screen*, const glz_event*))Real("glz_push_event");
  for (char* end; *keys; keys = *end ? end + 1 : end) {
    glz_event event = GLZ_EVENT_INIT;
    event.kind = GLZ_EVENT_KEY;
    event.code = (int32_t)strtol(keys, &end, 10);
    if (event.code > 0 && event.code < 256) {
      event.text[0] = event.code < 128 ? (char)event.code : 0;
    }
    if (push(*screen, &event) != GLZ_OK) fprintf(stderr, "capture: %s\n", glz_last_error());
  }
  return status;
}

int glz_wait_event(glz_screen* screen, int32_t timeout_ms, glz_event* event) {
  KeepWait(screen);
  int (*wait)(glz_screen*, int32_t, glz_event*) =
      (int (*)(glz_screen*, int32_t, glz_event*))Real("glz_wait_event");
  return wait(screen, timeout_ms, event);
}

int glz_wait_key(glz_screen* screen, glz_event* event) {
  KeepWait(screen);
  int (*wait)(glz_screen*, glz_event*) = (int (*)(glz_screen*, glz_event*))Real("glz_wait_key");
  return wait(screen, event);
}

void glz_close(glz_screen* screen) {
  Keep(screen, "close");
  void (*close)(glz_screen*) = (void (*)(glz_screen*))Real("glz_close");
  close(screen);
}

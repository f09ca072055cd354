/* The console keys test's program: each key the console reads, as its PC key code, one line a
 * key, appended to the file named first; q ends it. */
#include <glifoza/glifoza.h>
#include <stdio.h>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_TERMINAL;
  glz_screen* screen;
  if (glz_open(&options, &screen) != GLZ_OK) return 1;
  glz_print(screen, "ready", 5);
  for (;;) {
    glz_event event = GLZ_EVENT_INIT;
    if (glz_wait_event(screen, -1, &event) != GLZ_OK) break;
    if (event.kind != GLZ_EVENT_KEY) continue;
    FILE* f = fopen(argv[1], "a");
    if (!f) break;
    fprintf(f, "%d\n", (int)event.code);
    fclose(f);
    if (event.code == 'q') break;
  }
  glz_close(screen);
  return 0;
}

/* The smallest glifoza program: a greeting on a 640x480 screen, until a key is pressed. */
#include <glifoza/glifoza.h>
#include <stdio.h>

int main(void) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.mode = GLZ_MODE_640X480X16;
  glz_screen* screen;
  if (glz_open(&options, &screen) != GLZ_OK) {
    fprintf(stderr, "hello: %s\n", glz_last_error());
    return 1;
  }
  glz_install_glyph_sets(screen);
  glz_set_colours(screen, 14, 1); /* yellow on blue */
  glz_print_utf8(screen, "Привет, мир! Hello, world!", -1);
  glz_wait_key(screen, NULL);
  glz_close(screen);
  return 0;
}

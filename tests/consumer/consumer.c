/* A program of glifoza's as another project writes it, built against an install, through
 * add_subdirectory, with pkg-config and for the web. It opens a headless screen, prints and
 * draws, reads the pixels back, and says "consumer: ok" when they are what it drew. */
#include <glifoza/glifoza.h>
#include <stdio.h>
#include <string.h>

#define CHECK(call)                                                                 \
  do {                                                                              \
    int status_ = (call);                                                           \
    if (status_ != GLZ_OK) {                                                        \
      fprintf(stderr, "consumer: %s: %s (%s)\n", #call, glz_status_string(status_), \
              glz_last_error());                                                    \
      return 1;                                                                     \
    }                                                                               \
  } while (0)

int main(void) {
  CHECK(glz_check_version(GLZ_VERSION));
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_640X480X16;
  glz_screen* screen = NULL;
  CHECK(glz_open(&options, &screen));
  CHECK(glz_install_glyph_sets(screen));
  CHECK(glz_set_colours(screen, 15, 0));
  /* The full block (code 219) fills its whole 8x16 cell with the foreground. */
  CHECK(glz_print_utf8(screen, "Ж█", -1));
  CHECK(glz_fill_rect(screen, 100, 200, 30, 10, 4));
  uint32_t block = 0, rect = 0, outside = 0;
  CHECK(glz_get_pixel(screen, 8 + 3, 7, &block));
  CHECK(glz_get_pixel(screen, 129, 209, &rect));
  CHECK(glz_get_pixel(screen, 130, 210, &outside));
  uint8_t rows[GLZ_GLYPH_TABLE_SIZE(16)], builtin[GLZ_GLYPH_TABLE_SIZE(16)];
  CHECK(glz_get_glyphs(screen, 16, rows, sizeof rows));
  CHECK(glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, 16, builtin, sizeof builtin));
  glz_close(screen);
  if (block != 15 || rect != 4 || outside != 0 || memcmp(rows, builtin, sizeof rows) != 0) {
    fprintf(stderr, "consumer: read back block %u, rectangle %u, outside %u, glyphs %s\n",
            (unsigned)block, (unsigned)rect, (unsigned)outside,
            memcmp(rows, builtin, sizeof rows) ? "differ" : "the same");
    return 1;
  }
  printf("consumer: ok, glifoza %s (header %d.%d.%d)\n", glz_version_string(), GLZ_VERSION_MAJOR,
         GLZ_VERSION_MINOR, GLZ_VERSION_PATCH);
  return 0;
}

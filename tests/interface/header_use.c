/* Every record, initialiser and call of glifoza.h in use, for the header's compile checks: as C99
 * and C11 and as C++, under the strictest warnings. Compiled only; never run. */
#include <glifoza/glifoza.h>

/* Folds nearly all results into one int with |=, so that return values, out-parameters and
   constants all take part in type checking. One screen handle and one set of records pass from
   glz_open through drawing, read-back and events to glz_close. The separate prototype gives the
   external function a declaration before its definition, which strict C warnings ask for. */
int HeaderUse(void);

int HeaderUse(void) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  glz_pixels pixels = GLZ_PIXELS_INIT;
  glz_event event = GLZ_EVENT_INIT;
  glz_screen* screen = NULL;
  /* The size must be a constant expression: in C++ an array bound has to be one, so this line also
     holds the macro to that. */
  uint8_t rows[GLZ_GLYPH_TABLE_SIZE(16)];
  uint8_t r = 0, g = 0, b = 0;
  uint32_t fg = 0, bg = 0, colour = 0;
  int32_t x = 0, y = 0;
  int s = glz_check_version(GLZ_VERSION);
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_640X480X256;
  options.flags = GLZ_OPEN_FULL_SCREEN | GLZ_OPEN_NO_FULL_SCREEN_TOGGLE | GLZ_OPEN_KEEP_SIGNALS |
                  GLZ_OPEN_INTERRUPT_ENDS;
  s |= glz_open(&options, &screen);
  s |= (int)glz_version() + (int)glz_version_string()[0] + glz_status_string(s)[0] +
       glz_last_error()[0];
  s |= glz_set_mode(screen, GLZ_MODE_320X200X256);
  s |= glz_get_info(screen, &info);
  s |= glz_print(screen, "a", 1);
  s |= glz_print_utf8(screen, "\xd0\xb0", -1);
  s |= glz_newline(screen);
  s |= glz_clear(screen, GLZ_CLEAR_DEFAULT) | glz_clear(screen, GLZ_CLEAR_SCREEN) |
       glz_clear(screen, GLZ_CLEAR_GRAPHICS) | glz_clear(screen, GLZ_CLEAR_VIEW);
  s |= glz_set_cursor(screen, 1, 1) | glz_get_cursor(screen, &x, &y);
  s |= glz_text_size(screen, &x, &y);
  s |= glz_set_text_view(screen, 1, 2) | glz_get_text_view(screen, &x, &y);
  s |= glz_set_colours(screen, 1, 0) | glz_get_colours(screen, &fg, &bg);
  s |= glz_set_palette(screen, 1, 1, 2, 3) | glz_get_palette(screen, 1, &r, &g, &b);
  s |= glz_put_pixel(screen, 0, 0, 1) | glz_get_pixel(screen, 0, 0, &colour);
  s |= glz_fill_rect(screen, 0, 0, 1, 1, 1);
  /* The operands of | have no set order of evaluation, so a pair like this shows types only; code
     that runs needs the lock and the unlock in separate statements. */
  s |= glz_lock_pixels(screen, &pixels) | glz_unlock_pixels(screen, 0, 1);
  s |= glz_save_png(screen, "x.png");
  s |= glz_install_glyph_sets(screen);
  s |= glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, 16, rows, sizeof rows) |
       glz_builtin_glyphs(GLZ_GLYPHS_PC, 16, rows, sizeof rows);
  s |=
      glz_set_glyphs(screen, 16, rows, sizeof rows) | glz_get_glyphs(screen, 16, rows, sizeof rows);
  s |= glz_load_psf2(screen, "x.psf");
  s |= glz_wait_event(screen, 0, &event) | glz_wait_key(screen, &event);
  s |= glz_wake(screen) | glz_push_event(screen, &event);
  s |= glz_beep(screen, 440, 10);
  s |= event.kind == GLZ_EVENT_NONE || event.kind == GLZ_EVENT_KEY ||
       event.kind == GLZ_EVENT_CLOSE || event.kind == GLZ_EVENT_DISPLAY_LOST ||
       event.kind == GLZ_EVENT_INTERRUPT || event.kind == GLZ_EVENT_WAKE;
  s |= (int)(event.modifiers & (GLZ_MOD_SHIFT | GLZ_MOD_CTRL | GLZ_MOD_ALT));
  /* These constants appear nowhere above, so adding them in is what puts their names before the
     compiler. */
  s |= GLZ_REPLACEMENT_CODE + GLZ_MODE_TEXT + GLZ_BACKEND_AUTO + GLZ_BACKEND_WINDOW +
       GLZ_BACKEND_TERMINAL;
  glz_close(screen);
  /* By now s is a mix of bits and not a status, so whatever is not GLZ_OK becomes one fixed error
     code. */
  return s == GLZ_OK ? 0 : GLZ_ERROR_ARGUMENT;
}

/* Pixels and rectangles around text on a 640x480 screen of 256 colours: a band of colours of the
 * program's own palette drawn straight into the picture, a framed box with two lines of text in
 * it, and a wave of single pixels below. A key ends it. */
#include <glifoza/glifoza.h>
#include <math.h>
#include <stdio.h>

enum { CELL_W = 8, CELL_H = 16, BAND_FIRST = 200, BAND_COLOURS = 48 };
static const double kPi = 3.14159265358979323846;

/* The pixel rectangle of the text cells from (row, column) on, rows x columns of them. */
static void CellBox(int row, int column, int rows, int columns, int* x, int* y, int* w, int* h) {
  *x = (column - 1) * CELL_W, *y = (row - 1) * CELL_H, *w = columns * CELL_W, *h = rows * CELL_H;
}

int main(void) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.mode = GLZ_MODE_640X480X256;
  glz_screen* screen;
  if (glz_open(&options, &screen) != GLZ_OK) {
    fprintf(stderr, "drawing: %s\n", glz_last_error());
    return 1;
  }
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  if (glz_get_info(screen, &info) != GLZ_OK || !info.has_picture) {
    fprintf(stderr, "drawing: this screen shows no pixels (%s)\n", glz_last_error());
    glz_close(screen);
    return 1;
  }
  glz_install_glyph_sets(screen);
  glz_fill_rect(screen, 0, 0, info.width, info.height, 1);

  /* A band from red to blue in palette entries of the program's own, written line by line. */
  for (int i = 0; i < BAND_COLOURS; ++i)
    glz_set_palette(screen, BAND_FIRST + i, (uint8_t)(255 - i * 255 / (BAND_COLOURS - 1)), 64,
                    (uint8_t)(i * 255 / (BAND_COLOURS - 1)));
  glz_pixels p = GLZ_PIXELS_INIT;
  if (glz_lock_pixels(screen, &p) == GLZ_OK) {
    for (int y = 16; y < 48; ++y)
      for (int x = 0; x < p.width; ++x)
        p.pixels[y * p.pitch + x] = (uint8_t)(BAND_FIRST + x * BAND_COLOURS / p.width);
    glz_unlock_pixels(screen, 16, 48);
  }

  /* A box of text cells: a yellow frame two pixels wide, a black face, white and cyan text. */
  int x, y, w, h;
  CellBox(10, 21, 6, 40, &x, &y, &w, &h);
  glz_fill_rect(screen, x - 6, y - 6, w + 12, h + 12, 14);
  glz_fill_rect(screen, x - 4, y - 4, w + 8, h + 8, 0);
  glz_fill_rect(screen, x - 2, y - 2, w + 4, h + 4, 14);
  glz_fill_rect(screen, x, y, w, h, 0);
  const char* lines[] = {"Пиксели и прямоугольники", "вокруг текста", "",
                         "Нажмите любую клавишу..."};
  for (int i = 0; i < 4; ++i) {
    glz_set_colours(screen, i == 3 ? 11 : 15, 0);
    int length = 0;
    for (const char* c = lines[i]; *c; ++c) length += (*c & 0xc0) != 0x80; /* characters */
    glz_set_cursor(screen, 11 + i, 21 + (40 - length) / 2);
    glz_print_utf8(screen, lines[i], -1);
  }

  /* A wave of pixels under the box, two periods across the screen. */
  for (int px = 0; px < info.width; ++px) {
    int py = 380 + (int)lround(40.0 * sin(px * 4.0 * kPi / info.width));
    glz_put_pixel(screen, px, py, 10);
    glz_put_pixel(screen, px, py + 1, 2);
  }

  glz_wait_key(screen, NULL);
  glz_close(screen);
  return 0;
}

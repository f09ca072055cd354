/* A text file on a 640x480 screen, a page at a time.
 *
 *   viewer FILE
 *
 * PgDn or Space shows the next page, PgUp the one before, Home and End the first and the last;
 * Esc (or the window's close box) ends. The file may be UTF-8 or code page 866: one that is not
 * valid UTF-8 is read as code page 866. Long lines are wrapped at the screen's edge. */
#include <glifoza/glifoza.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
  KEY_ESC = 27,
  KEY_HOME = 255 + 256 * 71,
  KEY_PGUP = 255 + 256 * 73,
  KEY_END = 255 + 256 * 79,
  KEY_PGDN = 255 + 256 * 81
};
enum { MAX_FILE = 16 << 20, TAB = 8 };

/* The file's text as rows of the screen: each a piece of `text`, at most `columns` cells. */
typedef struct {
  size_t start, length;
} Row;
typedef struct {
  char* text;
  size_t length;
  int utf8;
  Row* rows;
  size_t count, capacity;
} Document;

static int IsUtf8(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    unsigned c = s[i], extra = c < 0x80                ? 0
                               : c >= 0xc2 && c < 0xe0 ? 1
                               : c >= 0xe0 && c < 0xf0 ? 2
                               : c >= 0xf0 && c < 0xf5 ? 3
                                                       : 9;
    if (extra == 9 || (extra > 0 && i + extra >= n)) return 0;
    for (unsigned k = 1; k <= extra; ++k)
      if ((s[i + k] & 0xc0) != 0x80) return 0;
    if ((c == 0xe0 && s[i + 1] < 0xa0) || (c == 0xed && s[i + 1] >= 0xa0) ||
        (c == 0xf0 && s[i + 1] < 0x90) || (c == 0xf4 && s[i + 1] >= 0x90))
      return 0; /* overlong forms, surrogates, beyond U+10FFFF */
    i += extra + 1;
  }
  return 1;
}

static int AddRow(Document* d, size_t start, size_t length) {
  if (d->count == d->capacity) {
    size_t capacity = d->capacity ? d->capacity * 2 : 256;
    Row* rows = realloc(d->rows, capacity * sizeof(Row));
    if (rows == NULL) return 0;
    d->rows = rows, d->capacity = capacity;
  }
  d->rows[d->count].start = start;
  d->rows[d->count].length = length;
  d->count++;
  return 1;
}

/* Tabs become spaces; the bytes the screen acts on (7 beeps, 8 steps back, 13 returns) and a
 * NUL, which UTF-8 printing refuses, show as the small square. Then the lines are cut into rows
 * of `columns` characters. */
static int Layout(Document* d, const unsigned char* raw, size_t n, int columns) {
  static const char square_utf8[] = "\xe2\x96\xa0";
  d->utf8 = IsUtf8(raw, n);
  d->text = malloc((size_t)TAB * n + 1); /* a tab takes 8 bytes at most, a square 3 */
  if (d->text == NULL) return 0;
  size_t out = 0, row_start = 0;
  int column = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = raw[i];
    if (c == '\r' && i + 1 < n && raw[i + 1] == '\n') continue;
    if (c == '\n') {
      if (!AddRow(d, row_start, out - row_start)) return 0;
      row_start = out, column = 0;
      continue;
    }
    int cells = d->utf8 && (c & 0xc0) == 0x80 ? 0 : c == '\t' ? TAB - column % TAB : 1;
    if (column + cells > columns) {
      if (!AddRow(d, row_start, out - row_start)) return 0;
      row_start = out, column = 0;
      if (c == '\t') cells = TAB;
    }
    if (c == '\t') {
      memset(d->text + out, ' ', (size_t)cells);
      out += (size_t)cells;
    } else if (c == 0 || c == 7 || c == 8 || c == '\r') {
      if (d->utf8)
        memcpy(d->text + out, square_utf8, 3), out += 3;
      else
        d->text[out++] = (char)GLZ_REPLACEMENT_CODE;
    } else {
      d->text[out++] = (char)c;
    }
    column += cells;
  }
  if (out > row_start || d->count == 0)
    if (!AddRow(d, row_start, out - row_start)) return 0;
  d->length = out;
  return 1;
}

static void ShowPage(glz_screen* screen, const Document* d, size_t first, int columns,
                     int page_rows, const char* name) {
  glz_set_colours(screen, 7, 1);
  glz_clear(screen, GLZ_CLEAR_SCREEN);
  for (int r = 0; r < page_rows && first + (size_t)r < d->count; ++r) {
    const Row* row = &d->rows[first + (size_t)r];
    glz_set_cursor(screen, r + 1, 1);
    if (d->utf8)
      glz_print_utf8(screen, d->text + row->start, (ptrdiff_t)row->length);
    else
      glz_print(screen, d->text + row->start, row->length);
  }
  /* The last row: where in the file this page is, and the keys. */
  size_t pages = (d->count + (size_t)page_rows - 1) / (size_t)page_rows;
  char status[160];
  snprintf(status, sizeof status, " %.40s  %s  %zu/%zu   PgUp PgDn Home End Esc", name,
           d->utf8 ? "UTF-8" : "CP866", first / (size_t)page_rows + 1, pages);
  status[columns < (int)sizeof status ? columns - 1 : (int)sizeof status - 1] = '\0';
  glz_set_colours(screen, 0, 3);
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  if (glz_get_info(screen, &info) == GLZ_OK && info.has_picture) /* the whole row as a bar */
    glz_fill_rect(screen, 0, page_rows * info.cell_height, info.width, info.cell_height, 3);
  glz_set_cursor(screen, page_rows + 1, 1);
  if (glz_print_utf8(screen, status, -1) != GLZ_OK) /* a file name that is not UTF-8 */
    glz_print_utf8(screen, " PgUp PgDn Home End Esc", -1);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: viewer FILE\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) {
    perror(argv[1]);
    return 1;
  }
  unsigned char* raw = malloc(MAX_FILE);
  size_t n = raw ? fread(raw, 1, MAX_FILE, file) : 0;
  int too_big = raw && n == MAX_FILE && fgetc(file) != EOF, failed = ferror(file);
  fclose(file);
  if (raw == NULL || too_big || failed) {
    fprintf(stderr, "viewer: %s: %s\n", argv[1],
            too_big ? "larger than 16 MiB"
            : raw   ? "cannot be read"
                    : "out of memory");
    return 1;
  }

  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.mode = GLZ_MODE_640X480X16;
  options.title = argv[1];
  glz_screen* screen;
  if (glz_open(&options, &screen) != GLZ_OK) {
    fprintf(stderr, "viewer: %s\n", glz_last_error());
    return 1;
  }
  glz_install_glyph_sets(screen);
  int32_t columns, rows;
  glz_text_size(screen, &columns, &rows);
  Document d = {0};
  if (!Layout(&d, raw, n, columns)) {
    glz_close(screen);
    fprintf(stderr, "viewer: out of memory\n");
    return 1;
  }
  free(raw);
  const char* name = strrchr(argv[1], '/') ? strrchr(argv[1], '/') + 1 : argv[1];
  const int page_rows = rows - 1;
  const size_t last_page = (d.count - 1) / (size_t)page_rows * (size_t)page_rows;
  size_t first = 0;
  for (;;) {
    ShowPage(screen, &d, first, columns, page_rows, name);
    glz_event event = GLZ_EVENT_INIT;
    if (glz_wait_event(screen, -1, &event) != GLZ_OK || event.kind == GLZ_EVENT_CLOSE ||
        event.kind == GLZ_EVENT_INTERRUPT || event.kind == GLZ_EVENT_DISPLAY_LOST ||
        (event.kind == GLZ_EVENT_KEY && event.code == KEY_ESC))
      break;
    if (event.kind != GLZ_EVENT_KEY) continue;
    if (event.code == KEY_PGDN || event.code == ' ')
      first = first < last_page ? first + (size_t)page_rows : first;
    else if (event.code == KEY_PGUP)
      first = first >= (size_t)page_rows ? first - (size_t)page_rows : 0;
    else if (event.code == KEY_HOME)
      first = 0;
    else if (event.code == KEY_END)
      first = last_page;
  }
  glz_close(screen);
  free(d.text);
  free(d.rows);
  return 0;
}

/* The records of glifoza.h as the C compiler lays them out, one line each: "record size" and
 * "record.field offset size". The Python package's ctypes records are held against these. */
#include <glifoza/glifoza.h>
#include <stdio.h>

#define RECORD(type) printf(#type " %zu\n", sizeof(type))
#define FIELD(type, field) \
  printf(#type "." #field " %zu %zu\n", offsetof(type, field), sizeof(((type*)0)->field))

int main(void) {
  RECORD(glz_open_options);
  FIELD(glz_open_options, size);
  FIELD(glz_open_options, header_version);
  FIELD(glz_open_options, backend);
  FIELD(glz_open_options, mode);
  FIELD(glz_open_options, depth);
  FIELD(glz_open_options, flags);
  FIELD(glz_open_options, title);
  FIELD(glz_open_options, text_columns);
  FIELD(glz_open_options, text_rows);
  RECORD(glz_screen_info);
  FIELD(glz_screen_info, size);
  FIELD(glz_screen_info, backend);
  FIELD(glz_screen_info, mode);
  FIELD(glz_screen_info, width);
  FIELD(glz_screen_info, height);
  FIELD(glz_screen_info, depth);
  FIELD(glz_screen_info, colours);
  FIELD(glz_screen_info, columns);
  FIELD(glz_screen_info, rows);
  FIELD(glz_screen_info, cell_height);
  FIELD(glz_screen_info, has_picture);
  RECORD(glz_pixels);
  FIELD(glz_pixels, size);
  FIELD(glz_pixels, pixels);
  FIELD(glz_pixels, pitch);
  FIELD(glz_pixels, width);
  FIELD(glz_pixels, height);
  FIELD(glz_pixels, depth);
  FIELD(glz_pixels, bytes_per_pixel);
  RECORD(glz_event);
  FIELD(glz_event, size);
  FIELD(glz_event, kind);
  FIELD(glz_event, code);
  FIELD(glz_event, scan_code);
  FIELD(glz_event, modifiers);
  FIELD(glz_event, text);
  /* The _INIT macros' values, beyond the size: what a record starts as. */
  glz_open_options o = GLZ_OPEN_OPTIONS_INIT;
  printf("GLZ_OPEN_OPTIONS_INIT %u %u %d %d %d %u %d %d %d\n", (unsigned)o.size,
         (unsigned)o.header_version, (int)o.backend, (int)o.mode, (int)o.depth, (unsigned)o.flags,
         o.title != NULL, (int)o.text_columns, (int)o.text_rows);
  printf("GLZ_VERSION %u\n", (unsigned)GLZ_VERSION);
  return 0;
}

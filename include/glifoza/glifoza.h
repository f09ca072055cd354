/* glifoza: Cyrillic text on a retro graphics screen.
 *
 * One screen handle holds everything: a text console (mode 0), numbered graphics modes with
 * their palettes, three glyph tables (cells of 8x8, 8x14 and 8x16 pixels, all 256 codes of code
 * page 866) and the keys that reach the screen. A screen is shown by one of four back ends: a
 * desktop window, the terminal, nothing at all (headless: a framebuffer in memory), or a web
 * page's canvas.
 *
 * Rules that hold for every call:
 * - A call that can fail returns a glz_status: GLZ_OK (0), or a negative failure.
 *   glz_status_string() names a status; glz_last_error() gives the message of the calling
 *   thread's last failure. A bad argument (a null or closed handle, a value out of range) is a
 *   status, never a crash, and leaves the screen as it was.
 * - One thread uses a screen at a time. glz_wake() and glz_close() are the exceptions: any
 *   thread may call them. A call on a screen while another thread is in a call on it is refused
 *   at once with GLZ_ERROR_BUSY and does nothing (calls are not queued). glz_close() from another
 *   thread ends the wait that thread may be in (its glz_wait_event or glz_wait_key returns
 *   GLZ_ERROR_NO_INPUT, "closed by another thread"), waits for its call to return, and then
 *   closes. Different screens may be used from different threads at the same time.
 * - A closed handle stays closed: no later glz_open gives the same handle out again, so a call
 *   with it is GLZ_ERROR_ARGUMENT for as long as the process lives.
 * - Records passed in begin with their size: set it with the record's _INIT macro, so that a
 *   program built against an older header keeps working with a newer library. A record is read
 *   only up to the last field that its size holds whole; one too short for the fields a call
 *   needs is GLZ_ERROR_ARGUMENT.
 * - Memory that runs out, or a thread the system will not create, is a status too:
 *   GLZ_ERROR_MEMORY or GLZ_ERROR_BACKEND with its message, and the call leaves the screen as it
 *   was (glz_set_mode's one exception is said there).
 * - The library never exits the process, aborts, or installs a signal handler by itself. The
 *   terminal back end changes the terminal's modes while its screen is open (and restores them
 *   on every way out: glz_close, exit(), Ctrl+C, SIGTERM, SIGHUP, Ctrl+Z and fg); it installs the
 *   handlers that do so unless the program opens it with GLZ_OPEN_KEEP_SIGNALS.
 */
#ifndef GLIFOZA_GLIFOZA_H
#define GLIFOZA_GLIFOZA_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define GLZ_API __attribute__((visibility("default")))
#else
#define GLZ_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version ---------------------------------------------------------------------------- */

/* The version of this header. A compatible addition raises the minor number; an incompatible
 * change raises the major number (and the shared library's file name with it). */
#define GLZ_VERSION_MAJOR 1
#define GLZ_VERSION_MINOR 0
#define GLZ_VERSION_PATCH 0
#define GLZ_MAKE_VERSION(major, minor, patch) \
  (((uint32_t)(major) << 16) | ((uint32_t)(minor) << 8) | (uint32_t)(patch))
#define GLZ_VERSION GLZ_MAKE_VERSION(GLZ_VERSION_MAJOR, GLZ_VERSION_MINOR, GLZ_VERSION_PATCH)

/* The version of the library the program runs with, as GLZ_MAKE_VERSION makes it. */
GLZ_API uint32_t glz_version(void);
/* The same as "1.0.0". */
GLZ_API const char* glz_version_string(void);
/* GLZ_OK when the library can serve a program built with the header of header_version (the
 * same major version, and a library at least as new as the header), GLZ_ERROR_VERSION if not.
 * glz_open() makes this check itself with the version its options record carries. */
GLZ_API int glz_check_version(uint32_t header_version);

/* ---- Status ----------------------------------------------------------------------------- */

typedef enum glz_status {
  GLZ_OK = 0,
  GLZ_ERROR_ARGUMENT = -1,   /* a null or closed handle, a value out of range */
  GLZ_ERROR_VERSION = -2,    /* the program was built with a newer header than this library */
  GLZ_ERROR_MODE = -3,       /* no mode of that number */
  GLZ_ERROR_BACKEND = -4,    /* none of the back ends asked for can show a screen here */
  GLZ_ERROR_BUSY = -5,       /* the terminal (or window) is another screen's; another thread is
                              * in a call on the screen; or its pixels are locked */
  GLZ_ERROR_NO_PICTURE = -6, /* the screen shows text only: mode 0, or the terminal back end */
  GLZ_ERROR_NO_INPUT = -7,   /* no key can come: headless with none fed, or the input ended */
  GLZ_ERROR_ENCODING = -8,   /* text that is not UTF-8, or holds a NUL */
  GLZ_ERROR_FILE = -9,       /* a file could not be read or written */
  GLZ_ERROR_FORMAT = -10,    /* a file that is not in the format, or is damaged */
  GLZ_ERROR_MEMORY = -11     /* memory ran out */
} glz_status;

/* A short name for the status, such as "no such mode". Never NULL. */
GLZ_API const char* glz_status_string(int status);
/* The message of the calling thread's last failure, with its detail (a file name, a value);
 * "" when no call of this thread has failed. Valid until the thread's next failing call. */
GLZ_API const char* glz_last_error(void);

/* ---- Screens ---------------------------------------------------------------------------- */

typedef struct glz_screen glz_screen;

typedef enum glz_backend {
  /* The user's choice when GLIFOZA_BACKEND names one or an ordered list ("window,terminal");
   * else the window where a display is, the terminal otherwise. */
  GLZ_BACKEND_AUTO = 0,
  /* Graphics modes in a desktop window; mode 0 (and a mode whose window cannot open) in the
   * terminal. */
  GLZ_BACKEND_WINDOW = 1,
  /* Everything in the terminal, as text; graphics modes keep their text size and rules but
   * show no picture. */
  GLZ_BACKEND_TERMINAL = 2,
  /* No display and no terminal: the picture is drawn in memory (glz_save_png), mode 0 is a
   * console of text_columns x text_rows cells in memory, keys come only from glz_push_event. */
  GLZ_BACKEND_HEADLESS = 3
} glz_backend;

/* Mode numbers. 0 is the text console; 1 to 21 are the graphics modes, of which these are the
 * common ones (numbers 3 to 6 have no mode). */
#define GLZ_MODE_TEXT 0
#define GLZ_MODE_320X200X4 1
#define GLZ_MODE_640X200X2 2
#define GLZ_MODE_320X200X16 7
#define GLZ_MODE_640X200X16 8
#define GLZ_MODE_640X350X16 9
#define GLZ_MODE_640X350X2 10
#define GLZ_MODE_640X480X2 11
#define GLZ_MODE_640X480X16 12
#define GLZ_MODE_320X200X256 13
#define GLZ_MODE_320X240X256 14
#define GLZ_MODE_400X300X256 15
#define GLZ_MODE_512X384X256 16
#define GLZ_MODE_640X400X256 17
#define GLZ_MODE_640X480X256 18
#define GLZ_MODE_800X600X256 19
#define GLZ_MODE_1024X768X256 20
#define GLZ_MODE_1280X1024X256 21

/* glz_open_options.flags */
#define GLZ_OPEN_FULL_SCREEN 0x1u           /* the window starts in full screen */
#define GLZ_OPEN_NO_FULL_SCREEN_TOGGLE 0x2u /* Alt+Enter and the maximise box keep the window */
/* The terminal back end installs no signal handler (and leaves SIGPIPE alone): the program
 * restores the terminal on its own signals by calling glz_close, and Ctrl+C stays a SIGINT. */
#define GLZ_OPEN_KEEP_SIGNALS 0x4u
/* Ctrl+C in the terminal ends the process (the terminal restored first), as it would a plain
 * console program, instead of arriving as GLZ_EVENT_INTERRUPT. */
#define GLZ_OPEN_INTERRUPT_ENDS 0x8u

typedef struct glz_open_options {
  uint32_t size;           /* sizeof(glz_open_options) */
  uint32_t header_version; /* GLZ_VERSION of the header the program was built with */
  int32_t backend;         /* a glz_backend */
  int32_t mode;            /* the first mode: GLZ_MODE_TEXT or a graphics mode */
  int32_t depth;           /* modes 14 to 21: 8, 16 or 32 bits a pixel; 0 for 8 */
  uint32_t flags;          /* GLZ_OPEN_* */
  const char* title;       /* the window's caption; NULL: the program's file name */
  int32_t text_columns;    /* headless mode 0: the console's size; 0 for 80 x 25 */
  int32_t text_rows;
} glz_open_options;

#define GLZ_OPEN_OPTIONS_INIT \
  { sizeof(glz_open_options), GLZ_VERSION, GLZ_BACKEND_AUTO, GLZ_MODE_TEXT, 0, 0, NULL, 0, 0 }

/* Opens a screen in the options' mode (NULL options: GLZ_OPEN_OPTIONS_INIT). Mode 0 shows
 * nothing until the first print, and prints at the cursor where the terminal had it. Only one
 * screen of a process may use the terminal and only one may have a window at a time; headless
 * screens are unlimited. */
GLZ_API int glz_open(const glz_open_options* options, glz_screen** screen);
/* Switches the open screen to another mode in one call: the old window closes and the mode's
 * new one opens. The glyph tables survive it, and so do keys not yet taken; the palette, the
 * colours, the cursor (top-left cell) and the text view (the whole screen) start as the new
 * mode's. A window that cannot open leaves the screen in mode 0 (text in the terminal)
 * and returns GLZ_ERROR_BACKEND; a number without a mode is GLZ_ERROR_MODE and changes nothing.
 * No memory for the mode's picture or its window, or no thread for the window, is
 * GLZ_ERROR_MEMORY or GLZ_ERROR_BACKEND and changes nothing, except where the new window itself
 * fails so once the old one has closed: the screen is then in mode 0, as when a window cannot
 * open. Mode 0 closes the window and goes back to the text console. */
GLZ_API int glz_set_mode(glz_screen* screen, int32_t mode);
/* Closes the window, gives the terminal back as it was, frees the screen. NULL, and a handle
 * closed before, are allowed and do nothing. Any thread may close a screen: a wait another thread
 * is in on it ends (GLZ_ERROR_NO_INPUT), and the close waits for that thread's call to return. */
GLZ_API void glz_close(glz_screen* screen);

typedef struct glz_screen_info {
  uint32_t size;   /* sizeof(glz_screen_info), set by the caller */
  int32_t backend; /* the back end that shows the screen (never GLZ_BACKEND_AUTO) */
  int32_t mode;    /* 0 for the text console */
  int32_t width;   /* the picture in pixels; 0 without one */
  int32_t height;
  int32_t depth;   /* bits a pixel: 1, 2, 4, 8, 16 or 32; 0 without a picture */
  int32_t colours; /* palette entries (2, 4, 16 or 256); 0 for 16 and 32 bits or text */
  int32_t columns; /* the text size in cells */
  int32_t rows;
  int32_t cell_height; /* 8, 14 or 16; 0 in mode 0 */
  int32_t has_picture; /* 1 when the screen draws pixels (a window or headless) */
} glz_screen_info;

#define GLZ_SCREEN_INFO_INIT \
  { sizeof(glz_screen_info), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }

GLZ_API int glz_get_info(glz_screen* screen, glz_screen_info* info);

/* ---- Text ------------------------------------------------------------------------------- */

/* Prints code page 866 bytes as one request of the output rules: 7 beeps, 8 steps back, 9 tabs,
 * 10 and 13 break the line, every other byte shows its glyph; a lone byte 255 on a graphics
 * screen draws an underline mark. */
GLZ_API int glz_print(glz_screen* screen, const char* bytes, size_t length);
/* Prints UTF-8 text (length in bytes, or -1 for a NUL-terminated string) as its code page 866
 * codes. A character that code page 866 does not have shows as GLZ_REPLACEMENT_CODE; text that
 * is not UTF-8 (or holds a NUL) prints nothing and returns GLZ_ERROR_ENCODING. */
GLZ_API int glz_print_utf8(glz_screen* screen, const char* text, ptrdiff_t length);
/* The code page 866 code shown for a character outside code page 866: the small square. */
#define GLZ_REPLACEMENT_CODE 254
/* Converts UTF-8 text (length in bytes, or -1 for a NUL-terminated string) into code page 866
 * codes as glz_print_utf8 prints them, into out (size bytes; as many as the text has bytes is
 * always enough); *converted gets their number. Text that is not UTF-8 (or holds a NUL) is
 * GLZ_ERROR_ENCODING, too little room GLZ_ERROR_ARGUMENT; either way *converted is 0. */
GLZ_API int glz_utf8_to_cp866(const char* text, ptrdiff_t length, char* out, size_t size,
                              size_t* converted);
/* The Unicode character a code page 866 code stands for, as the glyph sets draw it: the PC
 * symbols at 1-31 and 127 (U+263A, ..., U+2302), 0 for code 0. */
GLZ_API uint32_t glz_cp866_to_unicode(uint8_t code);
/* A carriage return and a line feed. */
GLZ_API int glz_newline(glz_screen* screen);

/* glz_clear's areas */
#define GLZ_CLEAR_DEFAULT -1 /* the whole screen when the text view covers it, else the view */
#define GLZ_CLEAR_SCREEN 0   /* the whole screen; the cursor to the view's first row */
#define GLZ_CLEAR_GRAPHICS 1 /* the whole picture; the cursor stays */
#define GLZ_CLEAR_VIEW 2     /* the rows of the text view; the cursor to its first row */
GLZ_API int glz_clear(glz_screen* screen, int32_t area);

/* The cursor in text cells, 1-based; 0 for either leaves that coordinate where it is. The row
 * must lie in the text view. Graphics modes only: in the text console the cursor follows the
 * output (GLZ_ERROR_NO_PICTURE), and so does its view. */
GLZ_API int glz_set_cursor(glz_screen* screen, int32_t row, int32_t column);
GLZ_API int glz_get_cursor(glz_screen* screen, int32_t* row, int32_t* column);
GLZ_API int glz_text_size(glz_screen* screen, int32_t* columns, int32_t* rows);
/* The rows text prints and scrolls in, 1-based and inclusive; the cursor moves to its first
 * row. (1, rows) is the whole screen. */
GLZ_API int glz_set_text_view(glz_screen* screen, int32_t first, int32_t last);
GLZ_API int glz_get_text_view(glz_screen* screen, int32_t* first, int32_t* last);

/* ---- Colours and pixels ----------------------------------------------------------------- */

/* Colours are pixel values: a palette index in the modes of 8 bits or fewer, RGB 5-6-5 at 16
 * bits, 0xRRGGBB at 32. A value beyond the depth is GLZ_ERROR_ARGUMENT. */
GLZ_API int glz_set_colours(glz_screen* screen, uint32_t foreground, uint32_t background);
GLZ_API int glz_get_colours(glz_screen* screen, uint32_t* foreground, uint32_t* background);
/* A palette entry shown for a pixel value, 0-255 each. */
GLZ_API int glz_set_palette(glz_screen* screen, int32_t index, uint8_t red, uint8_t green,
                            uint8_t blue);
GLZ_API int glz_get_palette(glz_screen* screen, int32_t index, uint8_t* red, uint8_t* green,
                            uint8_t* blue);
/* A point outside the picture is GLZ_ERROR_ARGUMENT. */
GLZ_API int glz_put_pixel(glz_screen* screen, int32_t x, int32_t y, uint32_t colour);
GLZ_API int glz_get_pixel(glz_screen* screen, int32_t x, int32_t y, uint32_t* colour);
/* Fills the part of the rectangle that lies on the picture; one wholly off it, or with a
 * negative size, is GLZ_ERROR_ARGUMENT. */
GLZ_API int glz_fill_rect(glz_screen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t colour);

/* Direct access to the picture for programs that draw themselves: between glz_lock_pixels and
 * glz_unlock_pixels the program may write `height` lines of `pitch` bytes from `pixels` on
 * (`bytes_per_pixel` each: 1 for the modes of 8 bits or fewer, one pixel value a byte). The
 * window shows the lines [first_line, end_line) given to glz_unlock_pixels. In between, every
 * other call on the screen but glz_get_info, glz_wake and glz_close is refused with
 * GLZ_ERROR_BUSY (a second glz_lock_pixels with GLZ_ERROR_ARGUMENT); glz_close gives the lock
 * back itself. */
typedef struct glz_pixels {
  uint32_t size; /* sizeof(glz_pixels), set by the caller */
  uint8_t* pixels;
  int32_t pitch;
  int32_t width;
  int32_t height;
  int32_t depth;
  int32_t bytes_per_pixel;
} glz_pixels;

#define GLZ_PIXELS_INIT \
  { sizeof(glz_pixels), NULL, 0, 0, 0, 0, 0 }

GLZ_API int glz_lock_pixels(glz_screen* screen, glz_pixels* pixels);
GLZ_API int glz_unlock_pixels(glz_screen* screen, int32_t first_line, int32_t end_line);

/* Saves the picture as an 8-bit RGB PNG file, written beside it and renamed into place, so an
 * existing file is replaced whole or not at all, keeping its permissions. A symbolic link stays
 * a link to the new picture; a link to a missing file, a pipe or a device is GLZ_ERROR_FILE. A
 * file with other hard links is rewritten in place once the picture is encoded, so that every
 * name shows it. A file size limit (ulimit -f) is GLZ_ERROR_FILE, not a SIGXFSZ. */
GLZ_API int glz_save_png(glz_screen* screen, const char* path);

/* ---- Glyph sets ------------------------------------------------------------------------- */

/* A glyph table: 256 glyphs of cell_height rows, glyph after glyph, one byte a row, bit 0 the
 * leftmost pixel. cell_height is 8, 14 or 16. */
#define GLZ_GLYPH_TABLE_SIZE(cell_height) (256u * (unsigned)(cell_height))

/* Writes the library's own Cyrillic sets over all three tables of the screen. A new screen
 * starts with the PC's built-in sets; any later call keeps what it wrote, mode switches too. */
GLZ_API int glz_install_glyph_sets(glz_screen* screen);
/* Writes a whole table (size GLZ_GLYPH_TABLE_SIZE(cell_height)). */
GLZ_API int glz_set_glyphs(glz_screen* screen, int32_t cell_height, const uint8_t* rows,
                           size_t size);
/* Reads a table back. */
GLZ_API int glz_get_glyphs(glz_screen* screen, int32_t cell_height, uint8_t* rows, size_t size);
/* Loads a PSF2 console font of 8-pixel-wide glyphs, 8, 14 or 16 rows, into the table of its
 * height: with a Unicode table, each code page 866 code gets the glyph of its character (codes
 * the font lacks keep what they had); without one, glyph n becomes code n. The font is read
 * from a regular file only (plain or gzipped): a pipe or a device is GLZ_ERROR_FILE at once. */
GLZ_API int glz_load_psf2(glz_screen* screen, const char* path);
/* The library's own sets, without a screen: which = GLZ_GLYPHS_CYRILLIC or GLZ_GLYPHS_PC. */
#define GLZ_GLYPHS_CYRILLIC 0
#define GLZ_GLYPHS_PC 1
GLZ_API int glz_builtin_glyphs(int32_t which, int32_t cell_height, uint8_t* rows, size_t size);

/* ---- Keys and events -------------------------------------------------------------------- */

typedef enum glz_event_kind {
  GLZ_EVENT_NONE = 0,         /* the timeout passed */
  GLZ_EVENT_KEY = 1,          /* a key */
  GLZ_EVENT_CLOSE = 2,        /* the window's close box, or the terminal hung up */
  GLZ_EVENT_DISPLAY_LOST = 3, /* the window's display went; the screen is in mode 0 now */
  GLZ_EVENT_INTERRUPT = 4,    /* Ctrl+C in the terminal */
  GLZ_EVENT_WAKE = 5          /* glz_wake() */
} glz_event_kind;

/* glz_event.modifiers */
#define GLZ_MOD_SHIFT 0x1u
#define GLZ_MOD_CTRL 0x2u
#define GLZ_MOD_ALT 0x4u

typedef struct glz_event {
  uint32_t size; /* sizeof(glz_event), set by the caller */
  int32_t kind;  /* a glz_event_kind */
  /* The PC key code: 0-255 the code page 866 code the key typed; for a key that types nothing,
   * 255 + 256 x the key's second byte (F1 is 255 + 256 x 59). 0 for events that are no keys. */
  int32_t code;
  int32_t scan_code;  /* the PC scan code, 0 if not known */
  uint32_t modifiers; /* GLZ_MOD_* held with the key */
  char text[8];       /* what the key typed in UTF-8, NUL-terminated; "" if nothing */
} glz_event;

#define GLZ_EVENT_INIT                                \
  {                                                   \
    sizeof(glz_event), GLZ_EVENT_NONE, 0, 0, 0, { 0 } \
  }

/* Takes the next event, waiting up to timeout_ms for one (0: only looks; negative: for ever).
 * GLZ_OK with kind GLZ_EVENT_NONE when the time passed; GLZ_ERROR_NO_INPUT at once when no
 * event can ever come, and when another thread closed the screen during the wait (the handle
 * is closed then). Keys that come together wait in order for the next calls. */
GLZ_API int glz_wait_event(glz_screen* screen, int32_t timeout_ms, glz_event* event);
/* Waits for ever for a key press (or a close, a lost display, an interrupt, a wake): keys that
 * came together end one wait, and the rest are dropped. The event that ended it goes to `event`
 * (NULL: not wanted). GLZ_ERROR_NO_INPUT when no key can come, or when another thread closed
 * the screen during the wait.
 * After GLZ_EVENT_DISPLAY_LOST the display's own libraries may wait on their dead connection at
 * exit(): a program that sees it ends with _exit() or quick_exit(). */
GLZ_API int glz_wait_key(glz_screen* screen, glz_event* event);
/* Ends the screen's current (or next) wait with GLZ_EVENT_WAKE. Safe from any thread, also while
 * another thread uses the screen or closes it. */
GLZ_API int glz_wake(glz_screen* screen);
/* Puts an event behind the screen's others, as if it had come from the keyboard: keys for tests
 * and for headless screens. The record holds at least size, kind and code; scan_code and
 * modifiers are read when its size holds them. */
GLZ_API int glz_push_event(glz_screen* screen, const glz_event* event);

/* ---- Sound ------------------------------------------------------------------------------ */

/* A tone of frequency Hz for duration_ms (the terminal's bell where no sound device is);
 * returns when it has ended. Headless screens are silent. */
GLZ_API int glz_beep(glz_screen* screen, int32_t frequency, int32_t duration_ms);

#ifdef __cplusplus
}
#endif

#endif /* GLIFOZA_GLIFOZA_H */

"""The C interface of libglifoza.so.1 as ctypes sees it: the records of glifoza.h field for
field, and each function's argument and result types."""
import ctypes
import os
import sys

c_screen_p = ctypes.c_void_p
i32 = ctypes.c_int32
u32 = ctypes.c_uint32
u8 = ctypes.c_uint8


class OpenOptions(ctypes.Structure):
    _fields_ = [("size", u32), ("header_version", u32), ("backend", i32), ("mode", i32),
                ("depth", i32), ("flags", u32), ("title", ctypes.c_char_p),
                ("text_columns", i32), ("text_rows", i32)]


class ScreenInfo(ctypes.Structure):
    _fields_ = [("size", u32), ("backend", i32), ("mode", i32), ("width", i32), ("height", i32),
                ("depth", i32), ("colours", i32), ("columns", i32), ("rows", i32),
                ("cell_height", i32), ("has_picture", i32)]


class Pixels(ctypes.Structure):
    _fields_ = [("size", u32), ("pixels", ctypes.c_void_p), ("pitch", i32), ("width", i32),
                ("height", i32), ("depth", i32), ("bytes_per_pixel", i32)]


class Event(ctypes.Structure):
    _fields_ = [("size", u32), ("kind", i32), ("code", i32), ("scan_code", i32),
                ("modifiers", u32), ("text", ctypes.c_char * 8)]


def new(record):
    """A record as its _INIT macro makes it: zeroes, with its size set."""
    value = record()
    value.size = ctypes.sizeof(record)
    return value


P = ctypes.POINTER
status = ctypes.c_int
# name: (result, argument types)
FUNCTIONS = {
    "glz_version": (u32, []),
    "glz_version_string": (ctypes.c_char_p, []),
    "glz_check_version": (status, [u32]),
    "glz_status_string": (ctypes.c_char_p, [ctypes.c_int]),
    "glz_last_error": (ctypes.c_char_p, []),
    "glz_open": (status, [P(OpenOptions), P(c_screen_p)]),
    "glz_set_mode": (status, [c_screen_p, i32]),
    "glz_close": (None, [c_screen_p]),
    "glz_get_info": (status, [c_screen_p, P(ScreenInfo)]),
    "glz_print": (status, [c_screen_p, ctypes.c_char_p, ctypes.c_size_t]),
    "glz_print_utf8": (status, [c_screen_p, ctypes.c_char_p, ctypes.c_ssize_t]),
    "glz_newline": (status, [c_screen_p]),
    "glz_clear": (status, [c_screen_p, i32]),
    "glz_set_cursor": (status, [c_screen_p, i32, i32]),
    "glz_get_cursor": (status, [c_screen_p, P(i32), P(i32)]),
    "glz_text_size": (status, [c_screen_p, P(i32), P(i32)]),
    "glz_set_text_view": (status, [c_screen_p, i32, i32]),
    "glz_get_text_view": (status, [c_screen_p, P(i32), P(i32)]),
    "glz_set_colours": (status, [c_screen_p, u32, u32]),
    "glz_get_colours": (status, [c_screen_p, P(u32), P(u32)]),
    "glz_set_palette": (status, [c_screen_p, i32, u8, u8, u8]),
    "glz_get_palette": (status, [c_screen_p, i32, P(u8), P(u8), P(u8)]),
    "glz_put_pixel": (status, [c_screen_p, i32, i32, u32]),
    "glz_get_pixel": (status, [c_screen_p, i32, i32, P(u32)]),
    "glz_fill_rect": (status, [c_screen_p, i32, i32, i32, i32, u32]),
    "glz_lock_pixels": (status, [c_screen_p, P(Pixels)]),
    "glz_unlock_pixels": (status, [c_screen_p, i32, i32]),
    "glz_save_png": (status, [c_screen_p, ctypes.c_char_p]),
    "glz_install_glyph_sets": (status, [c_screen_p]),
    "glz_set_glyphs": (status, [c_screen_p, i32, ctypes.c_char_p, ctypes.c_size_t]),
    "glz_get_glyphs": (status, [c_screen_p, i32, P(ctypes.c_char), ctypes.c_size_t]),
    "glz_load_psf2": (status, [c_screen_p, ctypes.c_char_p]),
    "glz_builtin_glyphs": (status, [i32, i32, P(ctypes.c_char), ctypes.c_size_t]),
    "glz_wait_event": (status, [c_screen_p, i32, P(Event)]),
    "glz_wait_key": (status, [c_screen_p, P(Event)]),
    "glz_wake": (status, [c_screen_p]),
    "glz_push_event": (status, [c_screen_p, P(Event)]),
    "glz_beep": (status, [c_screen_p, i32, i32]),
    "glz_utf8_to_cp866": (status, [ctypes.c_char_p, ctypes.c_ssize_t, P(ctypes.c_char),
                                   ctypes.c_size_t, P(ctypes.c_size_t)]),
    "glz_cp866_to_unicode": (u32, [u8]),
}

# The major version this package is written for: the number in the library's file name.
MAJOR = 1
# The header version these records and functions are those of (GLZ_VERSION of glifoza.h).
HEADER_VERSION = (1 << 16) | (0 << 8) | 0


def default_library():
    """libglifoza.so.1 on Linux, for the loader to find; on Windows glifoza.dll, beside this
    package or in the bin folder of the unpacked Windows package (python/glifoza/ beside bin/),
    else by its name (Python looks in the system's folders, not along PATH)."""
    if sys.platform != "win32":
        return "libglifoza.so.%d" % MAJOR
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (os.path.join(here, "glifoza.dll"),
                      os.path.join(here, os.pardir, os.pardir, "bin", "glifoza.dll")):
        if os.path.isfile(candidate):
            return os.path.normpath(candidate)
    return "glifoza.dll"


def load():
    """The library: the file GLIFOZA_LIBRARY names, else the platform's own (default_library)."""
    path = os.environ.get("GLIFOZA_LIBRARY") or default_library()
    try:
        library = ctypes.CDLL(path)
    except OSError as error:
        raise ImportError("glifoza: the library %s cannot be loaded (%s); install libglifoza%d "
                          "or set GLIFOZA_LIBRARY to its path" % (path, error, MAJOR)) from None
    for name, (result, arguments) in FUNCTIONS.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library

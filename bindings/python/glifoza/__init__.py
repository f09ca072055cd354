"""glifoza: Cyrillic text on a retro graphics screen, from Python.

A screen holds a text console (mode 0), numbered graphics modes with their palettes, three glyph
tables of code page 866 and the keys that reach it. It is shown in a desktop window, in the
terminal, or nowhere (headless: the picture is drawn in memory)::

    import glifoza

    with glifoza.open(mode=glifoza.MODE_640X480X16) as screen:
        screen.install_glyph_sets()
        screen.print("Привет, мир!")
        screen.wait_key()

Every failure of the library raises a GlifozaError, of the subclass of its status (ModeError,
NoInputError, ...); a bad argument raises ArgumentError, which is a ValueError too, and an int
outside its C type OverflowError. Screen.lock_pixels() gives the picture as memoryviews for
slicing or NumPy, which die with the lock (see PixelView). One thread
uses a screen at a time; Screen.wake() may be called from any thread. The package reaches
libglifoza.so.1 (on Windows glifoza.dll) through ctypes (GLIFOZA_LIBRARY names another file).
"""
import ctypes
import enum
import gc
import operator
import os
import struct
import sys
from dataclasses import dataclass

from . import _native

_lib = _native.load()
# Each function of the library as a prepared ctypes function object (argument and result types
# set once), bound to a module name: _glz_print for glz_print. A call looks nothing up but that
# name.
globals().update(("_" + name, getattr(_lib, name)) for name in _native.FUNCTIONS)

__all__ = [
    "Backend", "Clear", "Event", "EventKind", "Flags", "Glyphs", "Modifiers", "Screen",
    "ScreenInfo", "GlifozaError", "ArgumentError", "VersionError", "ModeError", "BackendError",
    "BusyError", "NoPictureError", "NoInputError", "EncodingError", "FileError", "FormatError",
    "OutOfMemoryError", "open", "version", "version_string", "check_version", "status_string",
    "last_error", "builtin_glyphs", "extended_key", "glyph_table_size", "utf8_to_cp866",
    "cp866_to_unicode", "PixelView",
]

# ---- Versions -------------------------------------------------------------------------------

HEADER_VERSION = _native.HEADER_VERSION


def make_version(major, minor, patch):
    """A version packed into one number, as GLZ_MAKE_VERSION packs it."""
    return (major << 16) | (minor << 8) | patch


def version():
    """The running library's version as (major, minor, patch)."""
    packed = _glz_version()
    return (packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF)


def version_string():
    """The running library's version, such as "1.0.0"."""
    return _glz_version_string().decode()


def check_version(header_version=HEADER_VERSION):
    """Raises VersionError unless the library can serve a program of header_version."""
    _check(_glz_check_version(_u32(header_version, "header_version")))


# ---- Statuses and exceptions ----------------------------------------------------------------


class GlifozaError(Exception):
    """A call of the library failed. status is its number, name its short name (as
    status_string gives it); the message is the library's own, with its detail."""

    status = None

    def __init__(self, message, status=None):
        super().__init__(message)
        if status is not None:
            self.status = status
        self.name = status_string(self.status)


class ArgumentError(GlifozaError, ValueError):
    """A closed screen, or a value out of range."""
    status = -1


class VersionError(GlifozaError):
    """The library cannot serve this package's header version."""
    status = -2


class ModeError(GlifozaError, ValueError):
    """No mode of that number."""
    status = -3


class BackendError(GlifozaError):
    """None of the back ends asked for can show a screen here."""
    status = -4


class BusyError(GlifozaError):
    """The process's one terminal (or window) screen is already open; another thread is in a
    call on the screen; or the screen's pixels are locked."""
    status = -5


class NoPictureError(GlifozaError):
    """The screen shows text only: mode 0, or the terminal back end."""
    status = -6


class NoInputError(GlifozaError):
    """No key can come: a headless screen with none fed, or the input ended."""
    status = -7


class EncodingError(GlifozaError, ValueError):
    """Text that the library cannot print."""
    status = -8


class FileError(GlifozaError, OSError):
    """A file could not be read or written."""
    status = -9


class FormatError(GlifozaError, ValueError):
    """A file that is not in the format, or is damaged."""
    status = -10


class OutOfMemoryError(GlifozaError, MemoryError):
    """Memory ran out."""
    status = -11


_ERRORS = {cls.status: cls for cls in (
    ArgumentError, VersionError, ModeError, BackendError, BusyError, NoPictureError,
    NoInputError, EncodingError, FileError, FormatError, OutOfMemoryError)}


def status_string(status):
    """The library's short name for a status number."""
    return _glz_status_string(_i32(status, "status")).decode()


def last_error():
    """The message of this thread's last failure ("" if none)."""
    return _glz_last_error().decode("utf-8", "replace")


def _error(status):
    """The exception of a failed call's status, with the library's message."""
    message = last_error() or status_string(status)
    return _ERRORS.get(status, GlifozaError)(message, status)


def _check(status):
    if status < 0:
        raise _error(status)
    return status


# ---- Arguments as C takes them -----------------------------------------------------------------
# ctypes passes an int to a 32-bit parameter as its low 32 bits, so 2**32 + 5 would reach the
# library as 5, and a char * ends at its first NUL byte, so "a\0b" would name the file "a". Every
# value is checked here before it goes: an int outside its C type raises OverflowError, a
# non-integer TypeError, a NUL inside a path or a title ValueError.

_I32_LOW, _I32_HIGH = -(1 << 31), (1 << 31) - 1


def _i32(value, name):
    value = operator.index(value)
    if not _I32_LOW <= value <= _I32_HIGH:
        raise OverflowError("glifoza: %s %d does not fit a 32-bit signed integer" % (name, value))
    return value


def _u32(value, name):
    value = operator.index(value)
    if not 0 <= value <= 0xFFFFFFFF:
        raise OverflowError("glifoza: %s %d does not fit a 32-bit unsigned integer"
                            % (name, value))
    return value


def _u8(value, name):
    value = operator.index(value)
    if not 0 <= value <= 0xFF:
        raise OverflowError("glifoza: %s %d does not fit a byte" % (name, value))
    return value


def _out_of_range(*named, unsigned=()):
    """Raises the error of the first of (name, value) pairs outside its type: int32, or uint32
    for the names in unsigned. The hot calls test their arguments at once and come here only
    when one is wrong, to say which."""
    for name, value in named:
        (_u32 if name in unsigned else _i32)(value, name)
    raise AssertionError("unreachable: every argument is in range")


def _path(path, what="path"):
    """A file name as the library takes it: bytes without NUL."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("glifoza: embedded null byte in the %s %r" % (what, path))
    return encoded


# ---- Names of the header's constants --------------------------------------------------------


class Backend(enum.IntEnum):
    AUTO = 0      # GLIFOZA_BACKEND's choice, else the window where a display is, else terminal
    WINDOW = 1
    TERMINAL = 2
    HEADLESS = 3


MODE_TEXT = 0
MODE_320X200X4 = 1
MODE_640X200X2 = 2
MODE_320X200X16 = 7
MODE_640X200X16 = 8
MODE_640X350X16 = 9
MODE_640X350X2 = 10
MODE_640X480X2 = 11
MODE_640X480X16 = 12
MODE_320X200X256 = 13
MODE_320X240X256 = 14
MODE_400X300X256 = 15
MODE_512X384X256 = 16
MODE_640X400X256 = 17
MODE_640X480X256 = 18
MODE_800X600X256 = 19
MODE_1024X768X256 = 20
MODE_1280X1024X256 = 21


class Flags(enum.IntFlag):
    NONE = 0
    FULL_SCREEN = 0x1
    NO_FULL_SCREEN_TOGGLE = 0x2
    KEEP_SIGNALS = 0x4
    INTERRUPT_ENDS = 0x8


class Clear(enum.IntEnum):
    DEFAULT = -1   # the whole screen when the text view covers it, else the view
    SCREEN = 0
    GRAPHICS = 1
    VIEW = 2


class Glyphs(enum.IntEnum):
    CYRILLIC = 0
    PC = 1


class EventKind(enum.IntEnum):
    NONE = 0
    KEY = 1
    CLOSE = 2
    DISPLAY_LOST = 3
    INTERRUPT = 4
    WAKE = 5


class Modifiers(enum.IntFlag):
    NONE = 0
    SHIFT = 0x1
    CTRL = 0x2
    ALT = 0x4


REPLACEMENT_CODE = 254


def extended_key(second_byte):
    """The code of a key that types nothing, from the PC's second byte (F1: 59)."""
    return 255 + 256 * second_byte


KEY_ENTER = 13
KEY_ESC = 27
KEY_F1 = extended_key(59)
KEY_HOME = extended_key(71)
KEY_UP = extended_key(72)
KEY_PGUP = extended_key(73)
KEY_LEFT = extended_key(75)
KEY_RIGHT = extended_key(77)
KEY_END = extended_key(79)
KEY_DOWN = extended_key(80)
KEY_PGDN = extended_key(81)


def utf8_to_cp866(text):
    """The code page 866 bytes a str prints as (characters it lacks as the small square)."""
    if not isinstance(text, str):
        raise TypeError("glifoza: utf8_to_cp866 takes a str, not %s" % type(text).__name__)
    data = text.encode("utf-8", "surrogatepass")
    out = ctypes.create_string_buffer(max(len(data), 1))
    converted = ctypes.c_size_t()
    _check(_glz_utf8_to_cp866(data, len(data), out, len(out), ctypes.byref(converted)))
    return out.raw[:converted.value]


def cp866_to_unicode(code):
    """The character a code page 866 code stands for as the glyph sets draw it ("" for 0)."""
    character = _glz_cp866_to_unicode(_u8(code, "code"))
    return chr(character) if character else ""


def glyph_table_size(cell_height):
    """The bytes of one glyph table: 256 glyphs of cell_height rows."""
    return 256 * cell_height


def builtin_glyphs(which, cell_height):
    """One of the library's own glyph tables (Glyphs.CYRILLIC or Glyphs.PC), as bytes."""
    which, cell_height = _i32(which, "which"), _i32(cell_height, "cell_height")
    size = max(glyph_table_size(cell_height), 0)
    rows = ctypes.create_string_buffer(size)
    _check(_glz_builtin_glyphs(which, cell_height, rows, size))
    return rows.raw


# ---- Records --------------------------------------------------------------------------------


@dataclass(frozen=True)
class ScreenInfo:
    backend: Backend
    mode: int
    width: int
    height: int
    depth: int
    colours: int
    columns: int
    rows: int
    cell_height: int
    has_picture: bool


@dataclass(frozen=True)
class Event:
    """An event: kind, and for a key its PC code, scan code, modifiers and the text it typed."""
    kind: EventKind = EventKind.KEY
    code: int = 0
    scan_code: int = 0
    modifiers: Modifiers = Modifiers.NONE
    text: str = ""

    @classmethod
    def key(cls, code, text=None, modifiers=Modifiers.NONE, scan_code=0):
        """A key event; a code of 1 to 255 types its code page 866 character by default."""
        if text is None:
            text = bytes([code]).decode("cp866") if 32 <= code < 255 and code != 127 else ""
        return cls(EventKind.KEY, code, scan_code, Modifiers(modifiers), text)

    def _native(self):
        event = _native.new(_native.Event)
        event.kind, event.code = _i32(self.kind, "kind"), _i32(self.code, "code")
        event.scan_code = _i32(self.scan_code, "scan_code")
        event.modifiers = _u32(self.modifiers, "modifiers")
        text = self.text.encode("utf-8")
        if len(text) > 7:
            raise ArgumentError("glifoza: an event's text holds at most 7 bytes of UTF-8", -1)
        event.text = text
        return event

    @classmethod
    def _from_native(cls, event):
        try:
            kind = EventKind(event.kind)
        except ValueError:
            kind = event.kind
        return cls(kind, event.code, event.scan_code, Modifiers(event.modifiers),
                   event.text.decode("utf-8", "replace"))


# ---- Screens --------------------------------------------------------------------------------


def open(mode=MODE_TEXT, backend=Backend.AUTO, depth=0, flags=Flags.NONE, title=None,
         text_columns=0, text_rows=0):
    """Opens a screen (see Screen). As a context manager the screen closes at the block's end."""
    options = _native.new(_native.OpenOptions)
    options.header_version = HEADER_VERSION
    options.backend, options.mode = _i32(backend, "backend"), _i32(mode, "mode")
    options.depth, options.flags = _i32(depth, "depth"), _u32(flags, "flags")
    options.title = None if title is None else _path(title, "title")
    options.text_columns = _i32(text_columns, "text_columns")
    options.text_rows = _i32(text_rows, "text_rows")
    handle = _native.c_screen_p()
    _check(_glz_open(ctypes.byref(options), ctypes.byref(handle)))
    return Screen(handle)


class Screen:
    """An open screen. Made by glifoza.open(); close() (or the end of a with block) ends it."""

    # The calls that come often (print, the pixels) cost one prepared ctypes call and a test of
    # its status: their arguments are tested in one expression, the handle is an attribute of
    # a slot, and a closed screen's handle is None, the NULL that the library refuses.
    __slots__ = ("_handle", "_locked", "_pinned", "_out", "__weakref__")

    def __init__(self, handle):
        self._handle = handle
        self._locked = None  # the PixelView between lock_pixels and unlock_pixels
        self._pinned = []  # the _Holds of ended locks whose memory something still reads
        self._out = ctypes.c_uint32()  # get_pixel's answer: one screen is one thread's

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        # A screen dropped without close() still gives the terminal back.
        try:
            self.close()
        except Exception:
            pass

    def close(self):
        """Closes the window, gives the terminal back as it was. Closing twice does nothing.

        A lock of the pixels ends first: its views are released. BufferError, and the screen
        stays open, while something still exports their memory (see PixelView)."""
        if getattr(self, "_handle", None) is None:
            return
        self._end_pixels(closing=True)
        handle, self._handle = self._handle, None
        _glz_close(handle)

    @property
    def closed(self):
        return self._handle is None

    def _end_pixels(self, closing=False):
        """Before the library frees the picture (close, set_mode): a lock ends, and no view of
        the picture stays usable; BufferError while one is still exported. A close ends the
        library's side of the lock itself, whatever the unlock says."""
        if self._locked is not None:
            try:
                self._locked.unlock()
            except GlifozaError:
                if not closing:
                    raise
        if self._pinned:
            self._pinned = [hold for hold in self._pinned if not hold.free()]
            if self._pinned:
                raise BufferError(_PINNED)

    # Screens

    def set_mode(self, mode):
        """Switches to a mode (MODE_ names); the picture of the last mode is gone, and a lock of
        its pixels with it."""
        mode = _i32(mode, "mode")
        self._end_pixels()
        _check(_glz_set_mode(self._handle, mode))

    @property
    def info(self):
        info = _native.new(_native.ScreenInfo)
        _check(_glz_get_info(self._handle, ctypes.byref(info)))
        return ScreenInfo(Backend(info.backend), info.mode, info.width, info.height, info.depth,
                          info.colours, info.columns, info.rows, info.cell_height,
                          bool(info.has_picture))

    # Text

    def print(self, text):
        """Prints a str (as its code page 866 codes; characters it lacks show as the small
        square) or bytes of code page 866 (a bytearray or memoryview of bytes too), by the
        output rules: 7 beeps, 8 steps back, 9 tabs, 10 and 13 break the line. Anything else
        is a TypeError."""
        if text.__class__ is bytes:
            status = _glz_print(self._handle, text, len(text))
        elif isinstance(text, str):
            data = text.encode("utf-8", "surrogatepass")
            status = _glz_print_utf8(self._handle, data, len(data))
        elif isinstance(text, (bytes, bytearray, memoryview)):
            data = bytes(text)
            status = _glz_print(self._handle, data, len(data))
        else:
            raise TypeError("glifoza: print takes str or bytes, not %s" % type(text).__name__)
        if status < 0:
            raise _error(status)

    def newline(self):
        _check(_glz_newline(self._handle))

    def clear(self, area=Clear.DEFAULT):
        _check(_glz_clear(self._handle, _i32(area, "area")))

    def _pair(self, function, kind=ctypes.c_int32):
        a, b = kind(), kind()
        _check(function(self._handle, ctypes.byref(a), ctypes.byref(b)))
        return a.value, b.value

    @property
    def cursor(self):
        """(row, column), 1-based."""
        return self._pair(_glz_get_cursor)

    @cursor.setter
    def cursor(self, row_column):
        self.set_cursor(*row_column)

    def set_cursor(self, row=0, column=0):
        """Moves the cursor; 0 for either keeps that coordinate."""
        _check(_glz_set_cursor(self._handle, _i32(row, "row"), _i32(column, "column")))

    @property
    def text_size(self):
        """(columns, rows)."""
        return self._pair(_glz_text_size)

    @property
    def text_view(self):
        """(first, last): the rows text prints and scrolls in, 1-based and inclusive."""
        return self._pair(_glz_get_text_view)

    @text_view.setter
    def text_view(self, first_last):
        first, last = first_last
        _check(_glz_set_text_view(self._handle, _i32(first, "first"), _i32(last, "last")))

    # Colours and pixels

    @property
    def colours(self):
        """(foreground, background) as pixel values."""
        return self._pair(_glz_get_colours, ctypes.c_uint32)

    @colours.setter
    def colours(self, foreground_background):
        foreground, background = foreground_background
        _check(_glz_set_colours(self._handle, _u32(foreground, "foreground"),
                                _u32(background, "background")))

    def set_palette(self, index, red, green, blue):
        _check(_glz_set_palette(self._handle, _i32(index, "index"), _u8(red, "red"),
                                _u8(green, "green"), _u8(blue, "blue")))

    def palette(self, index):
        """The palette entry (red, green, blue) of a pixel value."""
        rgb = [ctypes.c_uint8() for _ in range(3)]
        _check(_glz_get_palette(self._handle, _i32(index, "index"), *map(ctypes.byref, rgb)))
        return tuple(c.value for c in rgb)

    # x + 2**31 of an int32 and a uint32 itself lie in [0, 2**32): or-ed together, nothing is
    # left above bit 31 (and nothing below 0) unless one of them is out of its range; a float
    # raises TypeError in the "|".

    def put_pixel(self, x, y, colour):
        if (x + 0x80000000 | y + 0x80000000 | colour) >> 32:
            _out_of_range(("x", x), ("y", y), ("colour", colour), unsigned=("colour",))
        status = _glz_put_pixel(self._handle, x, y, colour)
        if status < 0:
            raise _error(status)

    def get_pixel(self, x, y):
        if (x + 0x80000000 | y + 0x80000000) >> 32:
            _out_of_range(("x", x), ("y", y))
        out = self._out
        status = _glz_get_pixel(self._handle, x, y, out)
        if status < 0:
            raise _error(status)
        return out.value

    def fill_rect(self, x, y, width, height, colour):
        if (x + 0x80000000 | y + 0x80000000 | width + 0x80000000 | height + 0x80000000
                | colour) >> 32:
            _out_of_range(("x", x), ("y", y), ("width", width), ("height", height),
                          ("colour", colour), unsigned=("colour",))
        status = _glz_fill_rect(self._handle, x, y, width, height, colour)
        if status < 0:
            raise _error(status)

    def lock_pixels(self):
        """Locks the picture for writing it directly and returns a PixelView of it: its
        memoryview (view, and values for whole pixels) stays usable until unlock_pixels(), the
        end of a with block on it, set_mode() or close(). No other call on the screen may come
        in between."""
        if self._pinned:
            self._pinned = [hold for hold in self._pinned if not hold.free()]
        record = _native.new(_native.Pixels)
        _check(_glz_lock_pixels(self._handle, ctypes.byref(record)))
        try:
            self._locked = PixelView(self, record)
        except BaseException:
            _glz_unlock_pixels(self._handle, 0, 0)
            raise
        return self._locked

    def unlock_pixels(self, first_line=0, end_line=None):
        """Ends the lock: the views of the picture are released, and the window shows the lines
        [first_line, end_line) (all of them by default)."""
        if self._locked is None:
            raise ArgumentError("glifoza: unlock_pixels: the pixels are not locked", -1)
        self._locked.unlock(first_line, end_line)

    def pixels(self):
        """The picture to write directly, for a with block's length: lock_pixels() as a context
        manager, which unlocks at the block's end."""
        return self.lock_pixels()

    def save_png(self, path):
        """Saves the picture as a PNG file (replaced whole or not at all)."""
        _check(_glz_save_png(self._handle, _path(path)))

    # Glyphs

    def install_glyph_sets(self):
        """Writes the library's own Cyrillic sets over the screen's three tables."""
        _check(_glz_install_glyph_sets(self._handle))

    def set_glyphs(self, cell_height, rows):
        """Writes a whole table from bytes (or any bytes-like object) of
        glyph_table_size(cell_height)."""
        rows = bytes(memoryview(rows))  # bytes(4096) would be a table of zeroes
        _check(_glz_set_glyphs(self._handle, _i32(cell_height, "cell_height"), rows, len(rows)))

    def get_glyphs(self, cell_height):
        cell_height = _i32(cell_height, "cell_height")
        size = max(glyph_table_size(cell_height), 0)
        rows = ctypes.create_string_buffer(size)
        _check(_glz_get_glyphs(self._handle, cell_height, rows, size))
        return rows.raw

    def load_psf2(self, path):
        """Loads a PSF2 console font into the table of its height."""
        _check(_glz_load_psf2(self._handle, _path(path)))

    # Keys and events

    def wait_event(self, timeout=None):
        """The next event, waiting up to timeout seconds (None: for ever; 0: only looks); an
        Event of kind NONE when the time passed. NoInputError when no event can ever come."""
        if timeout is None:
            milliseconds = -1
        else:
            milliseconds = max(0, min(int(timeout * 1000 + 0.5), 2**31 - 1))
        event = _native.new(_native.Event)
        _check(_glz_wait_event(self._handle, milliseconds, ctypes.byref(event)))
        return Event._from_native(event)

    def wait_key(self):
        """Waits for a key press (or a close, a lost display, an interrupt, a wake) and returns
        it; keys that came together end one wait."""
        event = _native.new(_native.Event)
        _check(_glz_wait_key(self._handle, ctypes.byref(event)))
        return Event._from_native(event)

    def wake(self):
        """Ends the current (or next) wait with an event of kind WAKE. Any thread may call it."""
        _check(_glz_wake(self._handle))

    def push_event(self, event):
        """Puts an Event (or a key code) behind the others, as if it came from the keyboard."""
        if isinstance(event, int):
            event = Event.key(event)
        _check(_glz_push_event(self._handle, ctypes.byref(event._native())))

    # Sound

    def beep(self, frequency=1000, duration_ms=250):
        _check(_glz_beep(self._handle, _i32(frequency, "frequency"),
                         _i32(duration_ms, "duration_ms")))


# ---- The locked picture -----------------------------------------------------------------------

_PINNED = ("glifoza: the pixels' memory is still exported (a NumPy array, a ctypes object or "
           "another buffer made from a view of a lock that ended); delete it first: the screen "
           "keeps its picture, and does not close or switch modes, while it lives")

# One pixel value as a memoryview item of its size.
_VALUE_FORMATS = {struct.calcsize(f): f for f in "IHB"}


_CTYPES_OBJECTS = (ctypes.Array, ctypes.Structure, ctypes.Union, ctypes._SimpleCData,
                   ctypes._Pointer)


def _held_by_ctypes(views):
    """The ids of the views that a ctypes object made by from_buffer() keeps: it holds the view
    only to keep the memory, and reads the memory through its own pointer, so a release of the
    view would not stop it. Such an object keeps the view in its _objects dictionary."""
    dictionaries = [d for d in gc.get_referrers(*views) if type(d) is dict]
    if not dictionaries:
        return set()
    held = set()
    for owner in gc.get_referrers(*dictionaries):
        if isinstance(owner, _CTYPES_OBJECTS) and type(owner._objects) is dict:
            held.update(map(id, owner._objects.values()))
    return held


def _release_all(views, look_for_ctypes=True):
    """Releases memoryviews; returns those that something still reads by its own pointer: an
    exporter of them (they refuse the release) or a ctypes object."""
    held = _held_by_ctypes(views) if look_for_ctypes and views else ()
    kept = []
    for view in views:
        try:
            if id(view) in held:
                raise BufferError
            view.release()
        except BufferError:
            kept.append(view)
    return kept


class PixelView:
    """The locked picture of a screen, between Screen.lock_pixels() and its unlock.

    view is a writable memoryview of its height lines of pitch bytes (len(view) bytes, also
    indexed and sliced through the PixelView itself); values the same memory as one item a
    pixel (format B, H or I by bytes_per_pixel; stride items a line), so that a line of a
    32-bit screen is values[y * stride:y * stride + width]. Give either to NumPy, or write
    slices of them; the window shows what they hold at the unlock.

    Every view of the picture dies with its lock: at the unlock (or the end of a with block on
    the PixelView, a set_mode or a close), view, values and every memoryview sliced or cast
    from them are released, and a use of one raises ValueError instead of reaching the
    library's memory after it is gone. What reads the memory by its own pointer (a NumPy array
    made by numpy.frombuffer, a ctypes object by from_buffer, a view's obj, which is the ctypes
    array of the library's memory) cannot be stopped so: the unlock then raises BufferError,
    and until it is deleted the screen refuses to close or to switch modes (BufferError), so
    that the memory stays the picture's."""

    def __init__(self, screen, record):
        self._screen = screen
        self.width, self.height, self.pitch = record.width, record.height, record.pitch
        self.depth, self.bytes_per_pixel = record.depth, record.bytes_per_pixel
        self.stride = self.pitch // self.bytes_per_pixel
        address = record.pixels
        # The one object that exports the library's memory: every view below, and every slice
        # and cast of them, holds its buffer through it.
        self._memory = (ctypes.c_uint8 * (self.pitch * self.height)).from_address(address)
        whole = memoryview(self._memory)
        self.view = whole.cast("B")
        self.values = self.view.cast(_VALUE_FORMATS[self.bytes_per_pixel])
        self._views = [self.values, self.view, whole]

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self._screen is not None:
            self.unlock()

    def __len__(self):
        return len(self.view)

    def __getitem__(self, index):
        return self.view[index]

    def __setitem__(self, index, value):
        self.view[index] = value

    @property
    def locked(self):
        return self._screen is not None

    def unlock(self, first_line=0, end_line=None):
        """Ends the lock (see Screen.unlock_pixels)."""
        screen = self._screen
        if screen is None:
            raise ArgumentError("glifoza: unlock_pixels: the pixels are not locked", -1)
        if first_line:
            first_line = _i32(first_line, "first_line")
        end_line = self.height if end_line is None else _i32(end_line, "end_line")
        pinned = self._release_views()
        if screen._handle is not None:
            _check(_glz_unlock_pixels(screen._handle, first_line, end_line))
        if pinned:
            raise BufferError(_PINNED)

    def _release_views(self):
        """Releases every memoryview of the picture, ending the lock on the binding's side.
        True when something still reads its memory: it is held in the screen's pinned list."""
        screen, self._screen = self._screen, None
        if screen is None:
            return False
        screen._locked = None
        hold = _Hold(self._memory, _release_all(self._views, look_for_ctypes=False))
        self._memory = self._views = None
        # Views sliced or cast from ours hold the memory through their own managed buffer,
        # which keeps a reference to it. Only when something is left (the refcount tells) are
        # they looked for, among the objects that refer to that buffer.
        if sys.getrefcount(hold.memory) > 2:
            for holder in gc.get_referrers(hold.memory):
                if type(holder).__name__ == "managedbuffer":
                    hold.views += _release_all([view for view in gc.get_referrers(holder)
                                                if type(view) is memoryview])
        screen._pinned = [h for h in screen._pinned if not h.free()]
        if hold.free():
            return False
        screen._pinned.append(hold)
        return True


class _Hold:
    """The memory of an ended lock and the views of it that could not be released. While
    anything still refers to the memory object (a view's managed buffer, or whoever took it as
    a view's obj), the library's picture must stay where it is."""

    __slots__ = ("memory", "views")

    def __init__(self, memory, views):
        self.memory, self.views = memory, views

    def free(self):
        self.views = _release_all(self.views)
        # Referred to by this slot and by getrefcount's argument only: nothing else reads it.
        return not self.views and sys.getrefcount(self.memory) <= 2

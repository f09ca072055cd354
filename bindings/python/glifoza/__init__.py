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
NoInputError, ...); a bad argument raises ArgumentError, which is a ValueError too. One thread
uses a screen at a time; Screen.wake() may be called from any thread. The package reaches
libglifoza.so.1 through ctypes (GLIFOZA_LIBRARY names another file).
"""
import contextlib
import ctypes
import enum
import os
from dataclasses import dataclass

from . import _native

_lib = _native.load()

__all__ = [
    "Backend", "Clear", "Event", "EventKind", "Flags", "Glyphs", "Modifiers", "Screen",
    "ScreenInfo", "GlifozaError", "ArgumentError", "VersionError", "ModeError", "BackendError",
    "BusyError", "NoPictureError", "NoInputError", "EncodingError", "FileError", "FormatError",
    "OutOfMemoryError", "open", "version", "version_string", "check_version", "status_string",
    "last_error", "builtin_glyphs", "extended_key", "glyph_table_size", "utf8_to_cp866",
    "cp866_to_unicode",
]

# ---- Versions -------------------------------------------------------------------------------

HEADER_VERSION = _native.HEADER_VERSION


def make_version(major, minor, patch):
    """A version packed into one number, as GLZ_MAKE_VERSION packs it."""
    return (major << 16) | (minor << 8) | patch


def version():
    """The running library's version as (major, minor, patch)."""
    packed = _lib.glz_version()
    return (packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF)


def version_string():
    """The running library's version, such as "1.0.0"."""
    return _lib.glz_version_string().decode()


def check_version(header_version=HEADER_VERSION):
    """Raises VersionError unless the library can serve a program of header_version."""
    _check(_lib.glz_check_version(header_version))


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
    """The process's one terminal (or window) screen is already open."""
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
    return _lib.glz_status_string(status).decode()


def last_error():
    """The message of this thread's last failure ("" if none)."""
    return _lib.glz_last_error().decode("utf-8", "replace")


def _check(status):
    if status >= 0:
        return status
    message = last_error() or status_string(status)
    raise _ERRORS.get(status, GlifozaError)(message, status)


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
    data = text.encode("utf-8", "surrogatepass")
    out = ctypes.create_string_buffer(max(len(data), 1))
    converted = ctypes.c_size_t()
    _check(_lib.glz_utf8_to_cp866(data, len(data), out, len(out), ctypes.byref(converted)))
    return out.raw[:converted.value]


def cp866_to_unicode(code):
    """The character a code page 866 code stands for as the glyph sets draw it ("" for 0)."""
    character = _lib.glz_cp866_to_unicode(code)
    return chr(character) if character else ""


def glyph_table_size(cell_height):
    """The bytes of one glyph table: 256 glyphs of cell_height rows."""
    return 256 * cell_height


def builtin_glyphs(which, cell_height):
    """One of the library's own glyph tables (Glyphs.CYRILLIC or Glyphs.PC), as bytes."""
    size = glyph_table_size(cell_height)
    rows = ctypes.create_string_buffer(size)
    _check(_lib.glz_builtin_glyphs(int(which), cell_height, rows, size))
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
        event.kind, event.code, event.scan_code = int(self.kind), self.code, self.scan_code
        event.modifiers = int(self.modifiers)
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
    options.backend, options.mode, options.depth = int(backend), mode, depth
    options.flags = int(flags)
    options.title = None if title is None else os.fsencode(title)
    options.text_columns, options.text_rows = text_columns, text_rows
    handle = _native.c_screen_p()
    _check(_lib.glz_open(ctypes.byref(options), ctypes.byref(handle)))
    return Screen(handle)


class Screen:
    """An open screen. Made by glifoza.open(); close() (or the end of a with block) ends it."""

    def __init__(self, handle):
        self._handle = handle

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
        """Closes the window, gives the terminal back as it was. Closing twice does nothing."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            _lib.glz_close(handle)

    @property
    def closed(self):
        return not self._handle

    def _h(self):
        # A closed screen is the library's NULL handle, which it refuses with ArgumentError.
        return self._handle

    # Screens

    def set_mode(self, mode):
        _check(_lib.glz_set_mode(self._h(), mode))

    @property
    def info(self):
        info = _native.new(_native.ScreenInfo)
        _check(_lib.glz_get_info(self._h(), ctypes.byref(info)))
        return ScreenInfo(Backend(info.backend), info.mode, info.width, info.height, info.depth,
                          info.colours, info.columns, info.rows, info.cell_height,
                          bool(info.has_picture))

    # Text

    def print(self, text):
        """Prints a str (as its code page 866 codes; characters it lacks show as the small
        square) or bytes of code page 866, by the output rules: 7 beeps, 8 steps back, 9 tabs,
        10 and 13 break the line."""
        if isinstance(text, str):
            data = text.encode("utf-8", "surrogatepass")
            _check(_lib.glz_print_utf8(self._h(), data, len(data)))
        else:
            data = bytes(text)
            _check(_lib.glz_print(self._h(), data, len(data)))

    def newline(self):
        _check(_lib.glz_newline(self._h()))

    def clear(self, area=Clear.DEFAULT):
        _check(_lib.glz_clear(self._h(), int(area)))

    def _pair(self, function, kind=ctypes.c_int32):
        a, b = kind(), kind()
        _check(function(self._h(), ctypes.byref(a), ctypes.byref(b)))
        return a.value, b.value

    @property
    def cursor(self):
        """(row, column), 1-based."""
        return self._pair(_lib.glz_get_cursor)

    @cursor.setter
    def cursor(self, row_column):
        self.set_cursor(*row_column)

    def set_cursor(self, row=0, column=0):
        """Moves the cursor; 0 for either keeps that coordinate."""
        _check(_lib.glz_set_cursor(self._h(), row, column))

    @property
    def text_size(self):
        """(columns, rows)."""
        return self._pair(_lib.glz_text_size)

    @property
    def text_view(self):
        """(first, last): the rows text prints and scrolls in, 1-based and inclusive."""
        return self._pair(_lib.glz_get_text_view)

    @text_view.setter
    def text_view(self, first_last):
        _check(_lib.glz_set_text_view(self._h(), *first_last))

    # Colours and pixels

    @property
    def colours(self):
        """(foreground, background) as pixel values."""
        return self._pair(_lib.glz_get_colours, ctypes.c_uint32)

    @colours.setter
    def colours(self, foreground_background):
        _check(_lib.glz_set_colours(self._h(), *foreground_background))

    def set_palette(self, index, red, green, blue):
        _check(_lib.glz_set_palette(self._h(), index, red, green, blue))

    def palette(self, index):
        """The palette entry (red, green, blue) of a pixel value."""
        rgb = [ctypes.c_uint8() for _ in range(3)]
        _check(_lib.glz_get_palette(self._h(), index, *map(ctypes.byref, rgb)))
        return tuple(c.value for c in rgb)

    def put_pixel(self, x, y, colour):
        _check(_lib.glz_put_pixel(self._h(), x, y, colour))

    def get_pixel(self, x, y):
        colour = ctypes.c_uint32()
        _check(_lib.glz_get_pixel(self._h(), x, y, ctypes.byref(colour)))
        return colour.value

    def fill_rect(self, x, y, width, height, colour):
        _check(_lib.glz_fill_rect(self._h(), x, y, width, height, colour))

    @contextlib.contextmanager
    def pixels(self):
        """The picture to write directly, for the block's length: yields a memoryview of
        height x pitch bytes with the attributes width, height, pitch, depth and
        bytes_per_pixel. The window shows the whole picture afterwards."""
        record = _native.new(_native.Pixels)
        _check(_lib.glz_lock_pixels(self._h(), ctypes.byref(record)))
        size = record.pitch * record.height
        buffer = (ctypes.c_uint8 * size).from_address(ctypes.addressof(record.pixels.contents))
        view = _PixelView(buffer, record)
        try:
            yield view
        finally:
            view.release()
            _check(_lib.glz_unlock_pixels(self._h(), 0, record.height))

    def save_png(self, path):
        """Saves the picture as a PNG file (replaced whole or not at all)."""
        _check(_lib.glz_save_png(self._h(), os.fsencode(path)))

    # Glyphs

    def install_glyph_sets(self):
        """Writes the library's own Cyrillic sets over the screen's three tables."""
        _check(_lib.glz_install_glyph_sets(self._h()))

    def set_glyphs(self, cell_height, rows):
        rows = bytes(rows)
        _check(_lib.glz_set_glyphs(self._h(), cell_height, rows, len(rows)))

    def get_glyphs(self, cell_height):
        size = glyph_table_size(cell_height)
        rows = ctypes.create_string_buffer(size)
        _check(_lib.glz_get_glyphs(self._h(), cell_height, rows, size))
        return rows.raw

    def load_psf2(self, path):
        """Loads a PSF2 console font into the table of its height."""
        _check(_lib.glz_load_psf2(self._h(), os.fsencode(path)))

    # Keys and events

    def wait_event(self, timeout=None):
        """The next event, waiting up to timeout seconds (None: for ever; 0: only looks); an
        Event of kind NONE when the time passed. NoInputError when no event can ever come."""
        if timeout is None:
            milliseconds = -1
        else:
            milliseconds = max(0, min(int(timeout * 1000 + 0.5), 2**31 - 1))
        event = _native.new(_native.Event)
        _check(_lib.glz_wait_event(self._h(), milliseconds, ctypes.byref(event)))
        return Event._from_native(event)

    def wait_key(self):
        """Waits for a key press (or a close, a lost display, an interrupt, a wake) and returns
        it; keys that came together end one wait."""
        event = _native.new(_native.Event)
        _check(_lib.glz_wait_key(self._h(), ctypes.byref(event)))
        return Event._from_native(event)

    def wake(self):
        """Ends the current (or next) wait with an event of kind WAKE. Any thread may call it."""
        _check(_lib.glz_wake(self._h()))

    def push_event(self, event):
        """Puts an Event (or a key code) behind the others, as if it came from the keyboard."""
        if isinstance(event, int):
            event = Event.key(event)
        _check(_lib.glz_push_event(self._h(), ctypes.byref(event._native())))

    # Sound

    def beep(self, frequency=1000, duration_ms=250):
        _check(_lib.glz_beep(self._h(), frequency, duration_ms))


class _PixelView:
    """The locked picture: indexable bytes (view is the memoryview) plus its geometry."""

    def __init__(self, buffer, record):
        self._view = self.view = memoryview(buffer).cast("B")
        self.width, self.height, self.pitch = record.width, record.height, record.pitch
        self.depth, self.bytes_per_pixel = record.depth, record.bytes_per_pixel

    def __len__(self):
        return len(self._view)

    def __getitem__(self, index):
        return self._view[index]

    def __setitem__(self, index, value):
        self._view[index] = value

    def release(self):
        self._view.release()

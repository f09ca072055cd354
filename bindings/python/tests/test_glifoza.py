"""The Python package on headless screens (and the demonstration in the terminal), against the
real library: GLIFOZA_LIBRARY names it, GLIFOZA_HEADER the header it must mirror and
GLIFOZA_RECORD_LAYOUT the program that prints the header's records as C lays them out.

  GLIFOZA_LIBRARY=build/libglifoza.so.1 PYTHONPATH=bindings/python python3 -m unittest \
      discover -s bindings/python/tests
"""
import array
import ctypes
import os
import pickle
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import glifoza
from glifoza import _native

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
HEADER = os.environ.get("GLIFOZA_HEADER", os.path.join(ROOT, "include", "glifoza", "glifoza.h"))


def headless(mode=glifoza.MODE_640X480X16, **options):
    return glifoza.open(mode=mode, backend=glifoza.Backend.HEADLESS, **options)


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG without interlacing."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 2), "not 8-bit RGB"
    raw, rows, stride = zlib.decompress(chunks[b"IDAT"]), [], width * 3
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def cell_pixels(screen, row, column, cell_height=16):
    """The cell's pixels as 0/1 rows: 1 where the pixel is the foreground colour."""
    foreground, _ = screen.colours
    x0, y0 = (column - 1) * 8, (row - 1) * cell_height
    return [[int(screen.get_pixel(x0 + x, y0 + y) == foreground) for x in range(8)]
            for y in range(cell_height)]


def glyph_pixels(table, code, cell_height=16):
    rows = table[code * cell_height:(code + 1) * cell_height]
    return [[(byte >> x) & 1 for x in range(8)] for byte in rows]


class TheInterfaceMirrorsTheHeader(unittest.TestCase):
    header = open(HEADER, encoding="utf-8").read()

    def test_every_function_is_declared_with_its_arguments(self):
        declared = {}
        for match in re.finditer(r"^GLZ_API [^;]*?\b(glz_\w+)\(([^)]*)\);", self.header, re.M):
            arguments = match.group(2).strip()
            declared[match.group(1)] = 0 if arguments == "void" else arguments.count(",") + 1
        self.assertEqual(set(declared), set(_native.FUNCTIONS))
        for name, count in declared.items():
            self.assertEqual(len(_native.FUNCTIONS[name][1]), count, name)

    def test_every_function_is_called_by_the_package(self):
        # A function the header gains is declared above and called by a method or a function of
        # the package: its prepared object is _glz_<name>.
        source = open(glifoza.__file__, encoding="utf-8").read()
        uncalled = [name for name in _native.FUNCTIONS if not re.search(r"\b_%s\b" % name, source)]
        self.assertEqual(uncalled, [])

    def test_every_constant_has_its_python_name_and_value(self):
        values = dict(re.findall(r"#define (GLZ_\w+) (-?(?:0x)?[0-9a-f]+)u?\b", self.header))
        values.update(re.findall(r"\b(GLZ_\w+) = (-?\d+)", self.header))
        places = [("GLZ_MODE_", lambda n: getattr(glifoza, "MODE_" + n)),
                  ("GLZ_BACKEND_", lambda n: glifoza.Backend[n]),
                  ("GLZ_OPEN_", lambda n: glifoza.Flags[n]),
                  ("GLZ_CLEAR_", lambda n: glifoza.Clear[n]),
                  ("GLZ_EVENT_", lambda n: glifoza.EventKind[n]),
                  ("GLZ_MOD_", lambda n: glifoza.Modifiers[n]),
                  ("GLZ_GLYPHS_", lambda n: glifoza.Glyphs[n]),
                  ("GLZ_ERROR_", lambda n: next(c.status for c in glifoza._ERRORS.values()
                                                if c.__name__.upper().startswith(n.replace("_", ""))
                                                or (n == "MEMORY" and c is glifoza.OutOfMemoryError))),
                  ("GLZ_REPLACEMENT_CODE", lambda n: glifoza.REPLACEMENT_CODE)]
        checked = 0
        for name, value in values.items():
            for prefix, python in places:
                if name.startswith(prefix):
                    with self.subTest(name=name):
                        self.assertEqual(int(python(name[len(prefix):])), int(value, 0))
                    checked += 1
        self.assertGreater(checked, 50)
        major, minor, patch = (int(values["GLZ_VERSION_" + p]) for p in ("MAJOR", "MINOR", "PATCH"))
        self.assertEqual(glifoza.HEADER_VERSION, glifoza.make_version(major, minor, patch))
        self.assertEqual(_native.MAJOR, major)

    @unittest.skipUnless(os.environ.get("GLIFOZA_RECORD_LAYOUT"), "needs GLIFOZA_RECORD_LAYOUT")
    def test_records_are_laid_out_as_c_lays_them_out(self):
        layout = subprocess.run([os.environ["GLIFOZA_RECORD_LAYOUT"]], check=True,
                                capture_output=True, text=True).stdout.splitlines()
        records = {"glz_open_options": _native.OpenOptions, "glz_screen_info": _native.ScreenInfo,
                   "glz_pixels": _native.Pixels, "glz_event": _native.Event}
        for line in layout:
            name, *numbers = line.split()
            record, _, field = name.partition(".")
            if record not in records:
                continue
            with self.subTest(name=name):
                if field:
                    described = getattr(records[record], field)
                    self.assertEqual((described.offset, described.size), tuple(map(int, numbers)))
                else:
                    self.assertEqual(ctypes.sizeof(records[record]), int(numbers[0]))
        init = next(l for l in layout if l.startswith("GLZ_OPEN_OPTIONS_INIT")).split()[1:]
        self.assertEqual(int(init[1]), glifoza.HEADER_VERSION)
        self.assertEqual(init[2:], ["0"] * 7, "the options' defaults are not all zero any more")


class VersionsAndStatuses(unittest.TestCase):
    def test_version(self):
        self.assertEqual(glifoza.version_string(), "%d.%d.%d" % glifoza.version())
        self.assertEqual(glifoza.version()[0], _native.MAJOR)
        glifoza.check_version()
        for newer_or_other in (glifoza.make_version(2, 0, 0), glifoza.make_version(0, 9, 0),
                               glifoza.make_version(1, 255, 0)):
            with self.subTest(version=hex(newer_or_other)):
                self.assertRaises(glifoza.VersionError, glifoza.check_version, newer_or_other)

    def test_each_status_has_its_exception_and_name(self):
        names = set()
        for status, cls in glifoza._ERRORS.items():
            self.assertTrue(issubclass(cls, glifoza.GlifozaError))
            names.add(glifoza.status_string(status))
        self.assertEqual(len(names), len(glifoza._ERRORS), "two statuses share a name")
        self.assertNotIn(glifoza.status_string(0), names)

    def test_a_failure_raises_with_the_library_message(self):
        with headless() as screen:
            with self.assertRaises(glifoza.ModeError) as caught:
                screen.set_mode(5)
        self.assertEqual(caught.exception.status, -3)
        self.assertIsInstance(caught.exception, ValueError)
        self.assertEqual(str(caught.exception), glifoza.last_error())
        self.assertIn("5", str(caught.exception))


class Screens(unittest.TestCase):
    def test_the_context_manager_closes_the_screen(self):
        with headless() as screen:
            self.assertFalse(screen.closed)
            info = screen.info
        self.assertTrue(screen.closed)
        self.assertEqual((info.backend, info.mode, info.width, info.height, info.depth,
                          info.colours, info.columns, info.rows, info.cell_height,
                          info.has_picture),
                         (glifoza.Backend.HEADLESS, 12, 640, 480, 4, 16, 80, 30, 16, True))
        with self.assertRaises(glifoza.ArgumentError):
            screen.print("closed")
        screen.close()  # twice does nothing

    def test_a_screen_closes_on_an_exception_in_its_block(self):
        with self.assertRaises(KeyError):
            with headless() as screen:
                raise KeyError("out")
        self.assertTrue(screen.closed)

    def test_modes(self):
        with headless(glifoza.MODE_640X350X16) as screen:
            self.assertEqual(screen.text_size, (80, 25))
            screen.set_mode(glifoza.MODE_320X200X256)
            self.assertEqual((screen.info.width, screen.info.colours, screen.text_size),
                             (320, 256, (40, 25)))
            screen.set_mode(glifoza.MODE_TEXT)
            self.assertFalse(screen.info.has_picture)
            with self.assertRaises(glifoza.NoPictureError):
                screen.put_pixel(0, 0, 1)
        with headless(glifoza.MODE_TEXT, text_columns=40, text_rows=10) as screen:
            screen.print("x")
            self.assertEqual(screen.text_size, (40, 10))
        with self.assertRaises(glifoza.ModeError):
            headless(4)

    def test_a_headless_console_has_its_size_from_the_start(self):
        with headless(glifoza.MODE_TEXT, text_columns=40, text_rows=10) as screen:
            self.assertEqual(screen.text_size, (40, 10))

    def test_headless_screens_are_many(self):
        screens = [headless() for _ in range(5)]
        for i, screen in enumerate(screens):
            screen.fill_rect(0, 0, 1, 1, i)
        self.assertEqual([s.get_pixel(0, 0) for s in screens], list(range(5)))
        for screen in screens:
            screen.close()


class Text(unittest.TestCase):
    def setUp(self):
        self.screen = headless()
        self.addCleanup(self.screen.close)
        self.screen.install_glyph_sets()
        self.cyrillic = glifoza.builtin_glyphs(glifoza.Glyphs.CYRILLIC, 16)

    def test_str_prints_as_code_page_866(self):
        self.screen.print("Жё€")  # € is not in code page 866: the small square
        for column, code in enumerate((0x86, 0xF1, glifoza.REPLACEMENT_CODE), start=1):
            with self.subTest(column=column):
                self.assertEqual(cell_pixels(self.screen, 1, column),
                                 glyph_pixels(self.cyrillic, code))
        self.assertEqual(self.screen.cursor, (1, 4))

    def test_bytes_print_as_they_are(self):
        self.screen.print(b"\x86\x01")
        self.assertEqual(cell_pixels(self.screen, 1, 1), glyph_pixels(self.cyrillic, 0x86))
        self.assertEqual(cell_pixels(self.screen, 1, 2), glyph_pixels(self.cyrillic, 1))

    def test_text_the_library_refuses_prints_nothing(self):
        for text in ("a\0b", "\udc80"):
            with self.subTest(text=repr(text)):
                with self.assertRaises(glifoza.EncodingError):
                    self.screen.print(text)
                self.assertEqual(self.screen.cursor, (1, 1))

    def test_cursor_view_and_newline(self):
        self.screen.cursor = (5, 10)
        self.assertEqual(self.screen.cursor, (5, 10))
        self.screen.set_cursor(column=3)
        self.assertEqual(self.screen.cursor, (5, 3))
        self.screen.newline()
        self.assertEqual(self.screen.cursor, (6, 1))
        self.screen.text_view = (3, 20)
        self.assertEqual((self.screen.text_view, self.screen.cursor), ((3, 20), (3, 1)))
        for bad in ((0, 5), (10, 5), (1, 31)):
            with self.subTest(view=bad):
                with self.assertRaises(glifoza.ArgumentError):
                    self.screen.text_view = bad
        with self.assertRaises(glifoza.ArgumentError):
            self.screen.cursor = (1, 81)
        self.assertEqual(self.screen.text_view, (3, 20))

    def test_clear(self):
        self.screen.print("x")
        self.screen.clear()
        self.assertEqual(self.screen.cursor, (1, 1))
        self.assertEqual(cell_pixels(self.screen, 1, 1), glyph_pixels(self.cyrillic, 0))


class Conversions(unittest.TestCase):
    def test_utf8_to_code_page_866_and_back(self):
        self.assertEqual(glifoza.utf8_to_cp866("Жё ☺€"), b"\x86\xf1 \x01\xfe")
        self.assertEqual("".join(map(glifoza.cp866_to_unicode, b"\x86\xf1 \x01")), "Жё ☺")
        self.assertEqual(glifoza.cp866_to_unicode(0), "")
        self.assertEqual(glifoza.utf8_to_cp866(""), b"")
        self.assertRaises(glifoza.EncodingError, glifoza.utf8_to_cp866, "a\0b")


class Pixels(unittest.TestCase):
    def test_pixels_rectangles_palette(self):
        with headless(glifoza.MODE_640X480X256) as screen:
            screen.fill_rect(10, 20, 30, 40, 7)
            self.assertEqual([screen.get_pixel(x, y) for x, y in ((10, 20), (39, 59), (40, 59))],
                             [7, 7, 0])
            screen.fill_rect(630, 470, 100, 100, 9)  # the part on the picture
            self.assertEqual(screen.get_pixel(639, 479), 9)
            for bad in ((700, 0, 5, 5, 1), (0, 0, -1, 5, 1)):
                with self.subTest(rectangle=bad):
                    self.assertRaises(glifoza.ArgumentError, screen.fill_rect, *bad)
            screen.put_pixel(1, 2, 200)
            self.assertEqual(screen.get_pixel(1, 2), 200)
            self.assertRaises(glifoza.ArgumentError, screen.put_pixel, 640, 0, 1)
            self.assertRaises(glifoza.ArgumentError, screen.put_pixel, 0, 0, 256)
            screen.set_palette(200, 1, 2, 3)
            self.assertEqual(screen.palette(200), (1, 2, 3))
            screen.colours = (14, 1)
            self.assertEqual(screen.colours, (14, 1))

    def test_locked_pixels_and_the_png(self):
        with headless(glifoza.MODE_640X480X16) as screen:
            with screen.pixels() as picture:
                self.assertEqual((picture.width, picture.height, picture.bytes_per_pixel),
                                 (640, 480, 1))
                for x in range(picture.width):
                    picture[100 * picture.pitch + x] = 4
            self.assertEqual(screen.get_pixel(639, 100), 4)
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "picture.png")
                screen.save_png(path)
                width, height, rows = read_png(path)
                self.assertEqual((width, height), (640, 480))
                self.assertEqual(rows[100][:6], bytes((170, 0, 0, 170, 0, 0)))  # entry 4
                self.assertEqual(rows[99][:3], bytes(3))
                with self.assertRaises(glifoza.FileError) as caught:
                    screen.save_png(os.path.join(folder, "no", "such", "folder.png"))
                self.assertIsInstance(caught.exception, OSError)


def picture_value(x, y, depth):
    """A picture to draw two ways: stripes, a diagonal and a checker, in the depth's values."""
    limit = (1 << depth) - 1
    return ((x * 7 + y * 13) ^ (x * y) ^ (0x10101 * ((x // 9 + y // 5) % 3))) & limit


class PixelsWithoutCalls(unittest.TestCase):
    """The locked picture as memoryviews: what is drawn through them is what put_pixel draws,
    pixel for pixel, and every view of it dies with its lock and its screen."""

    # (mode, depth asked for, bits a pixel, bytes a pixel)
    DEPTHS = [(glifoza.MODE_640X480X16, 0, 4, 1), (glifoza.MODE_640X480X256, 8, 8, 1),
              (glifoza.MODE_640X480X256, 16, 16, 2), (glifoza.MODE_640X480X256, 32, 32, 4)]
    LEFT, TOP, WIDTH, HEIGHT = 37, 21, 211, 149  # the drawn part; the rest stays background

    def test_a_picture_drawn_through_the_view_is_the_one_put_pixel_draws(self):
        for mode, depth, bits, size in self.DEPTHS:
            with self.subTest(depth=bits), tempfile.TemporaryDirectory() as folder, \
                    headless(mode, depth=depth) as by_calls, headless(mode, depth=depth) as by_view:
                self.assertEqual(by_view.info.depth, bits)
                for y in range(self.TOP, self.TOP + self.HEIGHT):
                    for x in range(self.LEFT, self.LEFT + self.WIDTH):
                        by_calls.put_pixel(x, y, picture_value(x, y, bits))
                with by_view.lock_pixels() as picture:
                    self.assertEqual((picture.width, picture.height, picture.depth,
                                      picture.bytes_per_pixel), (640, 480, bits, size))
                    self.assertEqual(picture.values.itemsize, size)
                    self.assertEqual(len(picture.view), picture.pitch * picture.height)
                    values = picture.values
                    columns = range(self.LEFT, self.LEFT + self.WIDTH)
                    for y in range(self.TOP, self.TOP + self.HEIGHT):
                        line = array.array(values.format,
                                           (picture_value(x, y, bits) for x in columns))
                        start = y * picture.stride + self.LEFT
                        values[start:start + self.WIDTH] = line
                pngs = []
                for name, screen in (("calls", by_calls), ("view", by_view)):
                    pngs.append(os.path.join(folder, name + ".png"))
                    screen.save_png(pngs[-1])
                self.assertEqual(read_png(pngs[0]), read_png(pngs[1]))
                for y in range(self.TOP - 1, self.TOP + self.HEIGHT + 1):
                    row = [(by_calls.get_pixel(x, y), by_view.get_pixel(x, y))
                           for x in range(self.LEFT - 1, self.LEFT + self.WIDTH + 1)]
                    self.assertEqual([a for a, _ in row], [b for _, b in row], "line %d" % y)
                self.assertEqual(by_view.get_pixel(self.LEFT, self.TOP), picture_value(
                    self.LEFT, self.TOP, bits))

    def test_lock_and_unlock_without_a_block(self):
        with headless(glifoza.MODE_640X480X256, depth=32) as screen:
            picture = screen.lock_pixels()
            self.assertTrue(picture.locked)
            picture.values[5 * picture.stride + 3] = 0x123456
            self.assertRaises(glifoza.GlifozaError, screen.lock_pixels)  # locked already
            screen.unlock_pixels()
            self.assertFalse(picture.locked)
            self.assertEqual(screen.get_pixel(3, 5), 0x123456)
            self.assertRaises(glifoza.ArgumentError, screen.unlock_pixels)
            with screen.pixels() as again:  # the context manager of before
                again[0:4] = bytes((1, 2, 3, 0))
            self.assertEqual(screen.get_pixel(0, 0), 0x030201)

    # Ways a view of the picture can be kept: each is a memoryview of the library's memory.
    KEPT = [("the PixelView", lambda p: p),
            ("its view", lambda p: p.view),
            ("its values", lambda p: p.values),
            ("a slice", lambda p: p.view[640:1280]),
            ("a slice of a slice", lambda p: p.view[100:5000][10:20]),
            ("a slice of the PixelView", lambda p: p[2:300]),
            ("a cast", lambda p: p.view.cast("I")),
            ("a memoryview of a slice", lambda p: memoryview(p.values[7:70])),
            ("a read-only slice", lambda p: p.view[0:64].toreadonly())]

    def assert_dead(self, view):
        with self.assertRaises(ValueError):
            view[0]
        with self.assertRaises((ValueError, TypeError)):
            view[0] = 0x5A
        with self.assertRaises(ValueError):
            bytes(view)

    def test_a_view_kept_past_its_block_raises(self):
        for name, keep in self.KEPT:
            with self.subTest(kept=name), headless(glifoza.MODE_640X480X256) as screen:
                with screen.pixels() as picture:
                    kept = keep(picture)
                    self.assertIn(kept[0], (0, b"\0"[0]))
                self.assert_dead(kept)
                self.assertEqual(screen.get_pixel(0, 0), 0)
                screen.put_pixel(0, 0, 3)  # the screen goes on

    def test_a_view_kept_past_close_raises_and_reaches_no_new_memory(self):
        for closing in ("after its block", "in its block", "without a block"):
            for name, keep in self.KEPT:
                with self.subTest(closing=closing, kept=name):
                    screen = headless(glifoza.MODE_640X480X256)
                    if closing == "after its block":
                        with screen.pixels() as picture:
                            kept = keep(picture)
                        screen.close()
                    elif closing == "in its block":
                        with screen.pixels() as picture:
                            kept = keep(picture)
                            screen.close()
                    else:
                        kept = keep(screen.lock_pixels())
                        screen.close()
                    self.assertTrue(screen.closed)
                    # The freed picture's memory goes to new objects of its size; a write
                    # through the kept view must not reach them.
                    fresh = [bytearray(640 * 480) for _ in range(8)]
                    try:
                        if getattr(kept, "format", "B") == "I":
                            kept[0] = 0xEFBEADDE
                        else:
                            kept[0:4] = b"\xde\xad\xbe\xef"
                        wrote = True
                    except (ValueError, TypeError):
                        wrote = False
                    self.assertFalse(any(b"\xde\xad\xbe\xef" in f for f in fresh),
                                     "a write through the kept view reached new memory")
                    self.assertFalse(wrote, "a write through the kept view went through")
                    self.assert_dead(kept)

    def test_a_switch_of_mode_ends_the_lock(self):
        with headless(glifoza.MODE_640X480X256) as screen:
            with screen.pixels() as picture:
                kept = picture.view[0:10]
                screen.set_mode(glifoza.MODE_320X200X256)
                self.assert_dead(kept)
                self.assert_dead(picture)
            self.assertEqual(screen.info.width, 320)
            with screen.pixels() as picture:  # the new mode's picture locks
                self.assertEqual(len(picture), 320 * 200)

    # Objects that read the memory of a view by their own pointer, made from a view in turn.
    EXPORTS = [("a buffer export", lambda p: pickle.PickleBuffer(p.view[0:64]),
                lambda e: e.raw()[1]),
               ("a ctypes object", lambda p: (ctypes.c_uint8 * 64).from_buffer(p.view),
                lambda e: e[1]),
               ("the object a view exports", lambda p: p.values[5:9].obj, lambda e: e[1])]

    def test_an_export_kept_past_its_block_keeps_the_screen_and_its_picture(self):
        for name, export_of, read in self.EXPORTS:
            with self.subTest(export=name), headless(glifoza.MODE_640X480X256) as screen:
                with self.assertRaises(BufferError):
                    with screen.pixels() as picture:
                        export = export_of(picture)
                        sliced = picture.view[0:64]
                self.assert_dead(sliced)
                self.assertRaises(BufferError, screen.close)
                self.assertRaises(BufferError, screen.set_mode, glifoza.MODE_TEXT)
                self.assertFalse(screen.closed)
                self.assertEqual(screen.info.mode, glifoza.MODE_640X480X256)
                screen.put_pixel(1, 0, 9)
                self.assertEqual(read(export), 9)  # still the picture's own memory
                del export
                screen.set_mode(glifoza.MODE_TEXT)
            self.assertTrue(screen.closed)

    def test_a_close_refused_for_an_export_still_ends_the_lock(self):
        for name, export_of, read in self.EXPORTS:
            with self.subTest(export=name), headless(glifoza.MODE_640X480X256) as screen:
                picture = screen.lock_pixels()
                export = export_of(picture)
                self.assertRaises(BufferError, screen.close)
                self.assertFalse(screen.closed)
                self.assertFalse(picture.locked)
                with screen.pixels() as again:  # the library's side of the lock ended too
                    again[1] = 4
                self.assertEqual(read(export), 4)
                del export
                screen.close()
                self.assertTrue(screen.closed)


class SafeAsC(unittest.TestCase):
    """What the library refuses, the package refuses before ctypes cuts it down: a NUL that
    would end a path early, an int that would lose its high bits, a value that is not text."""

    def test_a_nul_in_a_path_or_a_title_raises(self):
        with headless() as screen, tempfile.TemporaryDirectory() as folder:
            for call in (screen.save_png, screen.load_psf2):
                with self.subTest(call=call.__name__):
                    named = os.path.join(folder, "a\0b")
                    for path in (named, named.encode()):
                        self.assertRaises(ValueError, call, path)
                    self.assertEqual(os.listdir(folder), [])
            self.assertRaises(ValueError, headless, title="a\0b")

    # (what, call on a headless 640x480x256 screen) that a cut int would turn into another
    CUT = [("put_pixel x", lambda s: s.put_pixel(2**32 + 5, 0, 1)),
           ("put_pixel y", lambda s: s.put_pixel(5, 2**32, 1)),
           ("put_pixel colour", lambda s: s.put_pixel(5, 0, 2**32 + 1)),
           ("put_pixel x below", lambda s: s.put_pixel(-2**31 - 1, 0, 1)),
           ("put_pixel colour below", lambda s: s.put_pixel(5, 0, -2**32 + 1)),
           ("get_pixel", lambda s: s.get_pixel(2**32 + 5, 0)),
           ("fill_rect", lambda s: s.fill_rect(0, 0, 2**32 + 1, 1, 1)),
           ("fill_rect colour", lambda s: s.fill_rect(0, 0, 1, 1, 2**32 + 1)),
           ("set_mode", lambda s: s.set_mode(2**32 + glifoza.MODE_640X480X16)),
           ("set_cursor", lambda s: s.set_cursor(2**32 + 2, 1)),
           ("text_view", lambda s: setattr(s, "text_view", (1, 2**32 + 5))),
           ("colours", lambda s: setattr(s, "colours", (2**32 + 14, 1))),
           ("set_palette index", lambda s: s.set_palette(2**32 + 1, 1, 2, 3)),
           ("set_palette red", lambda s: s.set_palette(1, 256 + 1, 2, 3)),
           ("palette", lambda s: s.palette(2**32 + 1)),
           ("clear", lambda s: s.clear(2**32 + 1)),
           ("set_glyphs", lambda s: s.set_glyphs(2**32 + 8, bytes(2048))),
           ("get_glyphs", lambda s: s.get_glyphs(2**32 + 8)),
           ("push_event code", lambda s: s.push_event(glifoza.Event.key(2**32 + 65, text="A"))),
           ("push_event modifiers",
            lambda s: s.push_event(glifoza.Event.key(65, modifiers=2**32 + 1))),
           ("beep", lambda s: s.beep(2**32 + 1000, 10)),
           ("unlock_pixels", lambda s: (s.lock_pixels(), s.unlock_pixels(0, 2**32 + 10))),
           ("open", lambda s: headless(2**32 + glifoza.MODE_640X480X16)),
           ("open depth", lambda s: headless(glifoza.MODE_640X480X256, depth=2**32 + 8)),
           ("check_version", lambda s: glifoza.check_version(2**32 + glifoza.HEADER_VERSION)),
           ("status_string", lambda s: glifoza.status_string(2**32 - 3)),
           ("builtin_glyphs", lambda s: glifoza.builtin_glyphs(0, 2**32 + 16)),
           ("cp866_to_unicode", lambda s: glifoza.cp866_to_unicode(256 + 65))]

    def test_an_int_out_of_its_c_type_raises_and_changes_nothing(self):
        for what, call in self.CUT:
            with self.subTest(call=what), headless(glifoza.MODE_640X480X256) as screen:
                screen.cursor = (3, 4)
                self.assertRaises(OverflowError, call, screen)
                if screen._locked is not None:
                    screen.unlock_pixels()
                self.assertEqual((screen.info.mode, screen.cursor, screen.colours),
                                 (glifoza.MODE_640X480X256, (3, 4), (15, 0)))
                self.assertEqual([screen.get_pixel(x, 0) for x in range(8)], [0] * 8)
                self.assertEqual(screen.palette(1), (0, 0, 170))
                self.assertRaises(glifoza.NoInputError, screen.wait_event, 0)

    def test_a_value_that_is_not_an_int_raises_type_error(self):
        with headless(glifoza.MODE_640X480X256) as screen:
            for call in (lambda: screen.put_pixel(1.5, 0, 1), lambda: screen.get_pixel(0, 1.0),
                         lambda: screen.fill_rect(0, 0, 1, 1, 2.0), lambda: screen.set_mode(12.0),
                         lambda: screen.set_cursor("1", 1)):
                self.assertRaises(TypeError, call)
            self.assertEqual(screen.get_pixel(1, 0), 0)

    def test_tables_and_text_are_no_numbers(self):
        with headless() as screen:
            before = screen.get_glyphs(16)
            self.assertRaises(TypeError, screen.set_glyphs, 16, 4096)  # not 4096 zero bytes
            self.assertEqual(screen.get_glyphs(16), before)
            screen.set_glyphs(16, bytearray(before))
            self.assertRaises(TypeError, glifoza.utf8_to_cp866, 65)

    def test_print_takes_text_or_bytes_only(self):
        with headless() as screen:
            for value in (65, None, 6.5, [65, 66], (65,), object()):
                with self.subTest(value=value):
                    self.assertRaises(TypeError, screen.print, value)
                    self.assertEqual(screen.cursor, (1, 1))
            screen.install_glyph_sets()
            for value in ("Ж", b"\x86", bytearray(b"\x86"), memoryview(b"\x86")):
                with self.subTest(value=value):
                    screen.print(value)
                    self.assertEqual(cell_pixels(screen, 1, screen.cursor[1] - 1),
                                     glyph_pixels(glifoza.builtin_glyphs(glifoza.Glyphs.CYRILLIC,
                                                                         16), 0x86))


class Glyphs(unittest.TestCase):
    def test_tables(self):
        with headless() as screen:
            screen.install_glyph_sets()
            self.assertEqual(screen.get_glyphs(14), glifoza.builtin_glyphs(glifoza.Glyphs.CYRILLIC, 14))
            table = bytes(range(256)) * 8
            screen.set_glyphs(8, table)
            self.assertEqual(screen.get_glyphs(8), table)
            self.assertRaises(glifoza.ArgumentError, screen.set_glyphs, 16, b"short")
            self.assertRaises(glifoza.ArgumentError, screen.get_glyphs, 12)

    def test_a_new_screen_starts_with_the_pc_sets(self):
        with headless() as screen:
            screen.install_glyph_sets()
        with headless() as screen:
            self.assertEqual(screen.get_glyphs(16), glifoza.builtin_glyphs(glifoza.Glyphs.PC, 16))

    def test_console_fonts(self):
        with headless() as screen, tempfile.TemporaryDirectory() as folder:
            self.assertRaises(glifoza.FileError, screen.load_psf2, os.path.join(folder, "none"))
            garbage = os.path.join(folder, "garbage.psf")
            with open(garbage, "wb") as f:
                f.write(b"not a font at all" * 10)
            self.assertRaises(glifoza.FormatError, screen.load_psf2, garbage)
            # A font of 256 glyphs of 16 rows without a Unicode table: glyph n becomes code n.
            font = os.path.join(folder, "font.psf")
            glyphs = bytes((n * 7 + row) & 0xFF for n in range(256) for row in range(16))
            with open(font, "wb") as f:
                f.write(struct.pack("<4sIIIIIII", b"\x72\xb5\x4a\x86", 0, 32, 0, 256, 16, 16, 8))
                f.write(glyphs)
            screen.load_psf2(font)
            table = screen.get_glyphs(16)
            # The table's bit 0 is the leftmost pixel; the font's highest bit is.
            flipped = bytes(int("{:08b}".format(b)[::-1], 2) for b in glyphs)
            self.assertIn(table, (glyphs, flipped))


class Events(unittest.TestCase):
    def test_keys_fed_come_in_order_then_no_input(self):
        with headless() as screen:
            screen.push_event(glifoza.KEY_PGDN)
            screen.push_event(glifoza.Event.key(0xA4))
            screen.push_event(glifoza.KEY_ESC)
            first, second = screen.wait_event(), screen.wait_event(0)
            self.assertEqual((first.kind, first.code), (glifoza.EventKind.KEY, glifoza.KEY_PGDN))
            self.assertEqual((second.code, second.text), (0xA4, "д"))
            self.assertEqual(screen.wait_key().code, glifoza.KEY_ESC)
            self.assertRaises(glifoza.NoInputError, screen.wait_event)
            self.assertRaises(glifoza.NoInputError, screen.wait_key)

    def test_a_fed_key_keeps_its_modifiers(self):
        with headless() as screen:
            screen.push_event(glifoza.Event.key(0xA4, modifiers=glifoza.Modifiers.SHIFT, scan_code=5))
            event = screen.wait_event()
            self.assertEqual((event.modifiers, event.scan_code), (glifoza.Modifiers.SHIFT, 5))

    def test_a_wake_ends_the_next_wait(self):
        with headless() as screen:
            screen.wake()
            self.assertEqual(screen.wait_event().kind, glifoza.EventKind.WAKE)

    def test_a_wake_ends_the_next_key_wait(self):
        with headless() as screen:
            screen.wake()
            self.assertEqual(screen.wait_key().kind, glifoza.EventKind.WAKE)

    def test_bad_events(self):
        with headless() as screen:
            self.assertRaises(glifoza.ArgumentError, screen.push_event,
                              glifoza.Event.key(65, text="too long text"))
            self.assertRaises(glifoza.ArgumentError, screen.push_event, glifoza.Event(kind=77))

    def test_a_headless_beep_is_silent_and_returns(self):
        with headless() as screen:
            screen.beep(1000, 10)


class Demonstration(unittest.TestCase):
    """python3 -m glifoza shows what the glifoza program shows."""

    def run_demo(self, backend):
        environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        environment.update(GLIFOZA_BACKEND=backend, LANG="C.UTF-8",
                           PYTHONPATH=os.pathsep.join(sys.path))
        return subprocess.run([sys.executable, "-m", "glifoza"], stdin=subprocess.DEVNULL,
                              capture_output=True, env=environment, timeout=60)

    def test_headless_it_runs_through(self):
        result = self.run_demo("headless")
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_in_the_terminal_it_prints_what_the_program_prints(self):
        expected = os.path.join(ROOT, "tests", "e2e", "expected", "redirected-output.bin")
        result = self.run_demo("terminal")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, open(expected, "rb").read())


if __name__ == "__main__":
    unittest.main()

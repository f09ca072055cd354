"""The Python package's own cost, measured in one run against its baselines:

- a call: screen.print(b"A") against a bare ctypes call of glz_print (a function object of its
  own, argument and result types as the header declares them), on the same headless screen;
- pixels without calls: a 640x480 picture filled in one colour through the memoryview of
  lock_pixels() (one slice assignment of the whole picture from a picture of that colour, lock
  and unlock included) against one call of glz_fill_rect over the same picture made from Python
  through a bare ctypes function object: the same work, from Python, at 8 and at 32 bits a
  pixel. The fill by one slice assignment a line is printed beside it.

Each repetition runs the work and its baseline alternately, pair after pair (which comes first
alternates too), and takes the ratio of their median times; the figure is the median of the
repetitions' ratios, with its spread. A call is timed in batches of 1000, less the time of the
same loop without the call.

  GLIFOZA_LIBRARY=build/libglifoza.so.1 PYTHONPATH=bindings/python python3 bench/python_binding.py

With BENCH_SUMMARY set, the figures are appended to that file as the `make bench` summary takes
them. --quick makes every figure from fewer and shorter repetitions (a check that it runs)."""
import array
import ctypes
import os
import re
import statistics
import sys
import time

import glifoza

QUICK = "--quick" in sys.argv
REPETITIONS, SECONDS = (3, 0.01) if QUICK else (15, 0.1)
clock = time.perf_counter


def alternated_ratio(work, baseline, overhead=None):
    """(median ratio, lowest, highest) of work() / baseline(), each a time in seconds; overhead()
    is subtracted from both (the loop around a batch of calls)."""
    work(), baseline()
    ratios = []
    for repetition in range(REPETITIONS):
        w, b, o = [], [], []
        work_first = repetition % 2 == 0
        end = clock() + SECONDS
        while clock() < end:
            first, second = (work, baseline) if work_first else (baseline, work)
            t0 = clock()
            first()
            t1 = clock()
            second()
            t2 = clock()
            if overhead:
                overhead()
                o.append(clock() - t2)
            (w if work_first else b).append(t1 - t0)
            (b if work_first else w).append(t2 - t1)
            work_first = not work_first
        loop = statistics.median(o) if o else 0.0
        ratios.append((statistics.median(w) - loop) / (statistics.median(b) - loop))
    ratios.sort()
    return statistics.median(ratios), ratios[0], ratios[-1]


def ratio_text(figure):
    median, low, high = figure
    return "%.2fx (median of %d, spread %.2fx to %.2fx)" % (median, REPETITIONS, low, high)


def bare_library():
    """The library loaded again, its functions declared as a program using ctypes by hand would."""
    library = ctypes.CDLL(os.environ.get("GLIFOZA_LIBRARY") or "libglifoza.so.1")
    library.glz_print.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    library.glz_print.restype = ctypes.c_int
    library.glz_fill_rect.argtypes = [ctypes.c_void_p] + [ctypes.c_int32] * 4 + [ctypes.c_uint32]
    library.glz_fill_rect.restype = ctypes.c_int
    return library


def per_call(bare):
    screen = glifoza.open(mode=glifoza.MODE_640X480X256, backend=glifoza.Backend.HEADLESS)
    handle, glz_print = screen._handle, bare.glz_print
    method = screen.print
    # Ten calls a turn of the loop, a hundred turns: 1000 calls a batch.

    def binding():
        for _ in range(100):
            method(b"A"); method(b"A"); method(b"A"); method(b"A"); method(b"A")  # noqa: E702
            method(b"A"); method(b"A"); method(b"A"); method(b"A"); method(b"A")  # noqa: E702

    def bare_call():
        for _ in range(100):
            glz_print(handle, b"A", 1); glz_print(handle, b"A", 1)  # noqa: E702
            glz_print(handle, b"A", 1); glz_print(handle, b"A", 1)  # noqa: E702
            glz_print(handle, b"A", 1); glz_print(handle, b"A", 1)  # noqa: E702
            glz_print(handle, b"A", 1); glz_print(handle, b"A", 1)  # noqa: E702
            glz_print(handle, b"A", 1); glz_print(handle, b"A", 1)  # noqa: E702

    def loop():
        for _ in range(100):
            pass

    figure = alternated_ratio(binding, bare_call, loop)
    t0 = clock()
    bare_call()
    bare_ns = (clock() - t0) * 1e6
    t0 = clock()
    binding()
    binding_ns = (clock() - t0) * 1e6
    screen.close()
    print("screen.print(b'A'): %.0f ns a call; the bare ctypes call of glz_print: %.0f ns"
          % (binding_ns, bare_ns))
    return figure


def placed_like(address, data):
    """A writable copy of data whose first byte lies at the same place in its page as address.
    The processor's copy of a large block runs about ten times slower when its source lies
    16 bytes before its target in the page (as a large bytes object does before the library's
    picture); placed alike, a copy measures the copy and not that."""
    raw = bytearray(len(data) + 8192)
    base = ctypes.addressof(ctypes.c_char.from_buffer(raw))
    start = ((address & 0xFFF) - (base & 0xFFF)) % 4096
    copy = memoryview(raw)[start:start + len(data)]
    copy[:] = data
    return copy


def fill(bare, depth):
    """(whole picture, line by line): the two fills through the view against glz_fill_rect."""
    screen = glifoza.open(mode=glifoza.MODE_640X480X256, depth=depth,
                          backend=glifoza.Backend.HEADLESS)
    handle, glz_fill_rect = screen._handle, bare.glz_fill_rect
    with screen.lock_pixels() as picture:
        pitch, height, width = picture.pitch, picture.height, picture.width
        line_bytes = width * picture.bytes_per_pixel
        fmt = picture.values.format
        address = ctypes.addressof(picture._memory)
    colours = (1, 2) if depth == 8 else (0x102030, 0x405060)
    lines = [memoryview(array.array(fmt, [colour]) * (pitch // picture.bytes_per_pixel)).cast("B")
             for colour in colours]
    pictures = [placed_like(address, bytes(line) * height) for line in lines]
    starts = range(0, pitch * height, pitch)
    turn = [0]

    def whole_picture():
        turn[0] ^= 1
        with screen.lock_pixels() as picture:
            picture.view[:] = pictures[turn[0]]

    def line_by_line():
        turn[0] ^= 1
        line = lines[turn[0]][:line_bytes]
        with screen.lock_pixels() as picture:
            view = picture.view
            for start in starts:
                view[start:start + line_bytes] = line

    def one_fill_rect():
        glz_fill_rect(handle, 0, 0, width, height, colours[turn[0]])

    figures = []
    for through_the_view in (whole_picture, line_by_line):
        figures.append(alternated_ratio(through_the_view, one_fill_rect))
        for draw in (through_the_view, one_fill_rect):  # each fills the whole picture
            screen.fill_rect(0, 0, width, height, 0)
            draw()
            assert screen.get_pixel(0, 0) == screen.get_pixel(width - 1, height - 1) \
                == colours[turn[0]], draw.__name__
    screen.close()
    return figures


def main():
    bare = bare_library()
    lines = ["Python binding: per-call cost over a bare ctypes call (screen.print(b'A') vs "
             "glz_print): %s (goal <= 1.33x)" % ratio_text(per_call(bare))]
    for depth in (8, 32):
        whole, by_lines = fill(bare, depth)
        print("a %d-bit picture filled through the memoryview one line a slice assignment, "
              "against glz_fill_rect: %s" % (depth, ratio_text(by_lines)))
        lines.append("Python: filling the 640x480 picture through the memoryview vs one C "
                     "glz_fill_rect, %d-bit (one slice assignment of the picture, lock and "
                     "unlock included, vs one call, both from Python): %s (goal <= 3x)"
                     % (depth, ratio_text(whole)))
    for line in lines:
        print(line)
        assert re.match(r"^[^:]+: .+ \(goal .+\)$", line), "not a summary line: " + line
    summary = os.environ.get("BENCH_SUMMARY")
    if summary:
        with open(summary, "a", encoding="utf-8") as out:
            out.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()

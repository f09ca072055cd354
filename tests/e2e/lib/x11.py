#!/usr/bin/env python3
"""Small X11 helpers for the window tests, on libX11 through ctypes (no module to install).

  x11.py close WINDOW
      Sends the window the close request a window manager sends for its close box: a
      WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. The window is not destroyed.
  x11.py sendkey WINDOW KEY
      A press and a release of the key (a keysym name) sent to the window as synthetic events
      (XSendEvent), as on-screen keyboards and remote-control tools send keys, whichever window
      has the focus.
  x11.py keysdown
      Prints the keycodes the X server holds down now (nothing when every key is up).
  x11.py watch WINDOW X Y W H COMMAND...
      Grabs the region, runs COMMAND, then grabs the region in a tight loop until it differs
      from the first grab; prints the milliseconds from just before COMMAND to the change.
      Gives up after 5 s (prints "timeout", status 1).
  x11.py baseline WINDOW X Y W H COMMAND...
      The cost of the measurement itself: runs COMMAND and grabs the region once; prints the
      milliseconds that took.
  x11.py watchkey WINDOW X Y W H KEY
      As watch, but the key (a keysym name) is pressed and released from here through XTEST, so
      no process start is measured with it.
  x11.py basekey WINDOW X Y W H KEY
      The cost of that: the key pressed and released, and one grab of the region.
  x11.py grabto WINDOW X Y W H FILE
      Writes the region's pixels to FILE.
  x11.py watchnew OLD W H X Y RW RH FILE KEY
      The key pressed and released through XTEST in the window OLD; then, in a tight loop, the
      region of each W x H window made since the key is grabbed until one shows the pixels of
      FILE; prints the milliseconds from the key to then (or "timeout" after 5 s). The new
      windows are told by the server (CreateNotify on the root), not looked for in the window
      tree, whose walk under a window manager costs more than the switch it would measure.
"""
import ctypes
import ctypes.util
import select
import subprocess
import sys
import time

xlib = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', Window), ('message_type', Atom),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class KeyEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', Window), ('root', Window),
                ('subwindow', Window), ('time', ctypes.c_ulong), ('x', ctypes.c_int),
                ('y', ctypes.c_int), ('x_root', ctypes.c_int), ('y_root', ctypes.c_int),
                ('state', ctypes.c_uint), ('keycode', ctypes.c_uint), ('same_screen', ctypes.c_int)]


class CreateWindowEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('parent', Window), ('window', Window),
                ('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int),
                ('height', ctypes.c_int), ('border_width', ctypes.c_int),
                ('override_redirect', ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('client', ClientMessage), ('key', KeyEvent),
                ('create', CreateWindowEvent), ('pad', ctypes.c_long * 24)]


class Image(ctypes.Structure):
    # The leading fields of XImage, as far as reading its pixels needs them.
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_char)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = Atom
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(Event)]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XGetImage.restype = ctypes.POINTER(Image)
xlib.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.POINTER(Image)]

xlib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XDefaultRootWindow.restype = Window
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

ZPixmap = 2
KeyPressType = 2
KeyReleaseType = 3
KeyPressMask = 1
KeyReleaseMask = 2
AllPlanes = ctypes.c_ulong(-1).value
ClientMessageType = 33
CreateNotifyType = 16
NoEventMask = 0
SubstructureNotifyMask = 1 << 19

# A failed request (the window gone) must not end this process through Xlib's default handler.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, error: 0)
xlib.XSetErrorHandler(ignore_errors)


def open_display():
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit('cannot open the display')
    return display


def close(window):
    display = open_display()
    event = Event()
    event.client.type = ClientMessageType
    event.client.window = window
    event.client.message_type = xlib.XInternAtom(display, b'WM_PROTOCOLS', False)
    event.client.format = 32
    event.client.data[0] = xlib.XInternAtom(display, b'WM_DELETE_WINDOW', False)
    event.client.data[1] = 0  # CurrentTime
    if not xlib.XSendEvent(display, window, False, NoEventMask, ctypes.byref(event)):
        sys.exit('the close request could not be sent')
    xlib.XSync(display, False)


def send_key(window, name):
    display = open_display()
    keycode = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(name.encode()))
    if not keycode:
        sys.exit(f'no key for {name}')
    for kind, mask in ((KeyPressType, KeyPressMask), (KeyReleaseType, KeyReleaseMask)):
        event = Event()
        event.key.type = kind
        event.key.window = window
        event.key.root = xlib.XDefaultRootWindow(display)
        event.key.time = 0  # CurrentTime
        event.key.x = event.key.y = event.key.x_root = event.key.y_root = 1
        event.key.keycode = keycode
        event.key.same_screen = True
        if not xlib.XSendEvent(display, window, True, mask, ctypes.byref(event)):
            sys.exit('the key could not be sent')
    xlib.XSync(display, False)


def keys_down():
    display = open_display()
    keys = (ctypes.c_char * 32)()
    xlib.XQueryKeymap(display, keys)
    down = [i * 8 + bit for i in range(32) for bit in range(8) if keys.raw[i] >> bit & 1]
    if down:
        print(' '.join(str(code) for code in down))


def grab(display, window, x, y, w, h):
    image = xlib.XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap)
    if not image:
        return None
    data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
    xlib.XDestroyImage(image)
    return data


# Does `act`, then prints the milliseconds until the region differs from `before` (or "timeout"
# after 5 s).
def print_time_to_change(display, window, region, before, act, form):
    start = time.perf_counter()
    act()
    while time.perf_counter() - start < 5:
        now = grab(display, window, *region)
        if now is not None and now != before:
            print(f'{(time.perf_counter() - start) * 1000:{form}}')
            return 0
    print('timeout')
    return 1


def watch(window, region, command):
    display = open_display()
    before = grab(display, window, *region)
    if before is None:
        sys.exit('the region cannot be read')
    return print_time_to_change(display, window, region, before,
                                lambda: subprocess.run(command, check=True), '.1f')


def baseline(window, region, command):
    display = open_display()
    start = time.perf_counter()
    subprocess.run(command, check=True)
    grab(display, window, *region)
    print(f'{(time.perf_counter() - start) * 1000:.1f}')
    return 0


def fake_key(display, name):
    xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    keycode = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(name.encode()))

    def press():
        xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
        xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
        xlib.XFlush(display)
    return press


def watch_key(window, region, name):
    display = open_display()
    press = fake_key(display, name)
    before = grab(display, window, *region)
    if before is None:
        sys.exit('the region cannot be read')
    return print_time_to_change(display, window, region, before, press, '.2f')


def base_key(window, region, name):
    display = open_display()
    press = fake_key(display, name)
    grab(display, window, *region)
    start = time.perf_counter()
    press()
    grab(display, window, *region)
    print(f'{(time.perf_counter() - start) * 1000:.2f}')
    return 0


def grab_to(window, region, path):
    display = open_display()
    data = grab(display, window, *region)
    if data is None:
        sys.exit('the region cannot be read')
    with open(path, 'wb') as out:
        out.write(data)
    return 0


def watch_new(old, width, height, region, path, name):
    display = open_display()
    press = fake_key(display, name)
    with open(path, 'rb') as f:
        wanted = f.read()
    root = xlib.XDefaultRootWindow(display)
    # Every window made at the top level from here on (a window manager reparents it later).
    xlib.XSelectInput(display, root, SubstructureNotifyMask)
    xlib.XSync(display, False)
    event = Event()
    found = []
    start = time.perf_counter()
    press()
    while time.perf_counter() - start < 5:
        if not found:  # nothing to read yet: sleep until the server says something
            select.select([xlib.XConnectionNumber(display)], [], [],
                          max(0, 5 - (time.perf_counter() - start)))
        while xlib.XPending(display):
            xlib.XNextEvent(display, ctypes.byref(event))
            made = event.create
            if (event.type == CreateNotifyType and made.window != old and
                    (made.width, made.height) == (width, height)):
                found.append(made.window)
        for window in found:
            if grab(display, window, *region) == wanted:
                print(f'{(time.perf_counter() - start) * 1000:.2f}')
                return 0
    print('timeout')
    return 1


def main(argv):
    if len(argv) == 2 and argv[0] == 'close':
        close(int(argv[1], 0))
        return 0
    if argv == ['keysdown']:
        keys_down()
        return 0
    if len(argv) == 3 and argv[0] == 'sendkey':
        send_key(int(argv[1], 0), argv[2])
        return 0
    if len(argv) > 6 and argv[0] in ('watch', 'baseline'):
        window = int(argv[1], 0)
        region = [int(v) for v in argv[2:6]]
        return (watch if argv[0] == 'watch' else baseline)(window, region, argv[6:])
    if len(argv) == 7 and argv[0] in ('watchkey', 'basekey'):
        window = int(argv[1], 0)
        region = [int(v) for v in argv[2:6]]
        return (watch_key if argv[0] == 'watchkey' else base_key)(window, region, argv[6])
    if len(argv) == 7 and argv[0] == 'grabto':
        return grab_to(int(argv[1], 0), [int(v) for v in argv[2:6]], argv[6])
    if len(argv) == 10 and argv[0] == 'watchnew':
        return watch_new(int(argv[1], 0), int(argv[2]), int(argv[3]),
                         [int(v) for v in argv[4:8]], argv[8], argv[9])
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

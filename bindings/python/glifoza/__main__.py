"""python3 -m glifoza: the demonstration of the glyph sets, as the glifoza program shows it.

A chart of all 256 codes in the terminal, the same chart on a 640x350 screen with the 8x14
glyphs and on a 640x480 screen with the 8x16 glyphs, and the credit line; each screen ends with a
key. Without a display every screen appears in the terminal."""
import os
import sys

import glifoza

TITLE = "Текстовый режим"
PROMPT = "Нажмите любую клавишу..."
CREDIT = "Глифоза - Dunel, 2010"


def chart(screen):
    for code in range(256):
        screen.print(bytes([code]))
        screen.print(b"  ")
        if code % 16 == 15:
            screen.newline()


def wait(screen):
    """Waits for a key; True when the wait found the display gone."""
    try:
        return screen.wait_key().kind == glifoza.EventKind.DISPLAY_LOST
    except glifoza.NoInputError:
        return False


def main():
    # Ctrl+C ends the demonstration, as any console program.
    try:
        screen = glifoza.open(flags=glifoza.Flags.INTERRUPT_ENDS)
    except glifoza.GlifozaError as error:
        print("glifoza: %s" % error, file=sys.stderr)
        return 1
    display_lost = False
    with screen:
        screen.print(TITLE)
        screen.newline()
        chart(screen)
        display_lost |= wait(screen)

        # Without a window the mode switches leave the text in the terminal, and so do the
        # screens.
        for mode in (glifoza.MODE_640X350X16, glifoza.MODE_640X480X256):
            try:
                screen.set_mode(mode)
            except glifoza.BackendError:
                pass
            if mode == glifoza.MODE_640X350X16:
                screen.install_glyph_sets()
            chart(screen)
            screen.newline()
            screen.print(PROMPT)
            screen.newline()
            display_lost |= wait(screen)

        screen.clear()
        screen.print(CREDIT)
        screen.newline()
        screen.newline()
        screen.print(PROMPT)
        screen.newline()
        display_lost |= wait(screen)
    sys.stdout.flush()
    if display_lost:
        # The display's own libraries may wait on their dead connection at exit.
        os._exit(0)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Picture comparisons of the window tests (binary PPM files).

  pictures.py same SHOT EXPECTED CELL_HEIGHT
      Every pixel as expected; otherwise prints the 8-pixel-wide cells that differ, status 1.
  pictures.py scaled SHOT EXPECTED
      SHOT is a full screen showing EXPECTED scaled by the largest whole factor that fits,
      centred, the rest black: pixel for pixel, so a lost line, a wrong colour, a stretched or
      shifted picture or a lit border all show.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from ppm import read_ppm  # noqa: E402


def same(shot_path, expected_path, cell_height):
    sw, sh, shot = read_ppm(shot_path)
    ew, eh, want = read_ppm(expected_path)
    h = int(cell_height)
    if (sw, sh) != (ew, eh):
        print(f'screenshot is {sw}x{sh}, expected {ew}x{eh}')
        return 1
    bad = set()
    for y in range(eh):
        row = y * ew * 3
        if shot[row:row + ew * 3] == want[row:row + ew * 3]:
            continue
        for x in range(ew):
            p = row + x * 3
            if shot[p:p + 3] != want[p:p + 3]:
                bad.add((x // 8, y // h))
    if bad:
        cells = sorted(bad, key=lambda c: (c[1], c[0]))
        print(f'{len(cells)} cells differ (column, row): {cells[:12]}')
        return 1
    return 0


def scaled(shot_path, expected_path):
    """Full screen: the picture scaled by the largest whole factor that fits, centred, every
    screen pixel the colour of its picture pixel, and the border black."""
    sw, sh, shot = read_ppm(shot_path)
    ew, eh, want = read_ppm(expected_path)
    k = min(sw // ew, sh // eh)
    if k < 1:
        print(f'{sw}x{sh} screen is smaller than the {ew}x{eh} picture')
        return 1
    tw, th = ew * k, eh * k
    tx, ty = (sw - tw) // 2, (sh - th) // 2
    black = b'\0\0\0'
    lit_border, wrong, lit = 0, 0, 0
    for y in range(sh):
        for x in range(sw):
            p = (y * sw + x) * 3
            px = shot[p:p + 3]
            if not (tx <= x < tx + tw and ty <= y < ty + th):
                lit_border += px != black
                continue
            lit += px != black
            q = (((y - ty) // k) * ew + (x - tx) // k) * 3
            wrong += want[q:q + 3] != px
    if lit_border or wrong or not lit:
        print(f'{sw}x{sh} screen, picture {tw}x{th} (x{k}) at {tx},{ty}: {lit_border} lit border '
              f'pixels, {wrong} picture pixels unlike the scaled picture, {lit} lit')
        return 1
    return 0


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[1] == 'same':
        sys.exit(same(*sys.argv[2:]))
    if len(sys.argv) == 4 and sys.argv[1] == 'scaled':
        sys.exit(scaled(*sys.argv[2:]))
    sys.exit(__doc__)

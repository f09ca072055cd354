# Shared helpers for the tests and scripts that drive the real program's window under Xvfb.
# Source it; every helper fails loudly (returns non-zero with a message on stderr).

# Starts a private X server on a free display and exports DISPLAY; stopped by stop_xvfb.
start_xvfb() {
  local numberFile
  numberFile=$(mktemp)
  # -noreset: the server must not reset (and refuse connections for a moment) whenever its last
  # client goes, which is between the program's two windows.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$numberFile" ] && break
    sleep 0.1
  done
  if [ ! -s "$numberFile" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$numberFile"
    return 1
  fi
  DISPLAY=":$(head -n 1 "$numberFile")"
  export DISPLAY
  rm -f "$numberFile"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# Starts the program with standard input from a pipe this shell holds (fd KEYS_FD) and
# standard output into $WORK/console.out. Sets PROGRAM_PID.
start_program() {
  local binary=$1
  rm -f "$WORK/keys"
  mkfifo "$WORK/keys"
  # The window must be a real one: no driver named, so a missing display shows as a failure.
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$binary" <"$WORK/keys" >"$WORK/console.out" \
    2>"$WORK/stderr.out" &
  PROGRAM_PID=$!
  exec {KEYS_FD}>"$WORK/keys"
}

# A key for the console screen: the program reads each byte of a pipe as one key press.
console_key() {
  printf 'k' >&"$KEYS_FD"
}

# A key press into the window: focused first, so xdotool sends it as a real key event (through
# XTEST) rather than a synthetic one that a toolkit may ignore.
window_key() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --window "$1" space
}

# Waits up to 10 s for the window captioned glifoza with the given client size; prints its id.
wait_window() {
  local width=$1 height=$2 id
  for _ in $(seq 100); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      echo "the program ended before a ${width}x${height} window showed" >&2
      return 1
    fi
    for id in $(xdotool search --name '^glifoza$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
      if [ "${WIDTH:-}" = "$width" ] && [ "${HEIGHT:-}" = "$height" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no ${width}x${height} window captioned glifoza within 10 s" >&2
  return 1
}

# The window's position on the screen as "X Y".
window_position() {
  local info
  info=$(xwininfo -id "$1")
  echo "$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info") \
$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
}

# Screenshot of the window's client area into a PNG.
shoot() {
  xwd -silent -id "$1" | convert xwd:- png:"$2"
}

# Compares a screenshot with the expected PPM cell by cell; prints the cells that differ.
# Returns 0 when every pixel matches.
same_picture() {
  local shot=$1 expected=$2 cellHeight=$3
  convert "$shot" -depth 8 ppm:"$WORK/shot.ppm" || return 1
  python3 - "$WORK/shot.ppm" "$expected" "$cellHeight" <<'PY'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b'P6', 'not a binary PPM'
    return int(fields[1]), int(fields[2]), data[pos + 1:]

sw, sh, shot = read_ppm(sys.argv[1])
ew, eh, want = read_ppm(sys.argv[2])
h = int(sys.argv[3])
if (sw, sh) != (ew, eh):
    print(f'screenshot is {sw}x{sh}, expected {ew}x{eh}')
    sys.exit(1)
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
    sys.exit(1)
PY
}

# Polls until the window shows the expected picture (the program draws right after the window
# opens); up to 10 s. Leaves the last screenshot in $3.
wait_picture() {
  local id=$1 expected=$2 shot=$3 cellHeight=$4 report
  for _ in $(seq 50); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      echo "the program ended before window $id showed the expected picture" >&2
      return 1
    fi
    shoot "$id" "$shot" 2>/dev/null && report=$(same_picture "$shot" "$expected" "$cellHeight") &&
      return 0
    sleep 0.2
  done
  echo "window $id does not show the expected picture: $report" >&2
  return 1
}

# The helper that draws the expected pictures, built beside the program.
expected_picture_tool() {
  local build
  build=$(dirname "$1")
  echo "$build/tests/expected_picture"
}

# --- The program as a person runs it: in a terminal (tmux, 80x25) with its windows on $DISPLAY.

# A window manager for what only one gives a window: full screen and focus for each new window.
# Openbox without key or mouse bindings, so every key and click reaches the program. Stopped by
# stop_wm.
start_wm() {
  cat >"$WORK/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
XML
  openbox --config-file "$WORK/openbox.xml" >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "the window manager did not start" >&2
  return 1
}

stop_wm() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  WM_PID=
}

# Starts the program in a fresh 80x25 tmux pane of its own server (socket $TMUX_SOCKET), with
# the terminal's settings saved before and after it and its exit status in $WORK/run/. Sets
# PROGRAM_PID.
TMUX_SOCKET="glifoza-window-$$"
tmux_window() { tmux -u -L "$TMUX_SOCKET" -f "$WORK/tmux.conf" "$@"; }
start_program_in_tmux() {
  local binary=$1 here
  here=$(dirname "${BASH_SOURCE[0]}")
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  printf 'set -g status off\nset -g remain-on-exit on\n' >"$WORK/tmux.conf"
  tmux_window kill-server 2>/dev/null || true
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    tmux -u -L "$TMUX_SOCKET" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 \
    "bash --norc --noprofile '$here/keys_run.sh' '$WORK/run' '$binary'"
  for _ in $(seq 100); do
    [ -s "$WORK/run/pid" ] && break
    sleep 0.1
  done
  PROGRAM_PID=$(cat "$WORK/run/pid" 2>/dev/null) || { echo "the program did not start" >&2; return 1; }
}

stop_tmux() { tmux_window kill-server 2>/dev/null || true; }

# The pane as the person sees it, trailing blanks cut.
pane_text() { tmux_window capture-pane -p | sed 's/ *$//'; }

# The terminal from the program's first line on, as the person can see it once the program has
# ended: the pane and its scroll-back (tmux scrolls the pane by a line for its own "Pane is dead"
# line), cut before that line.
terminal_after_end() {
  tmux_window capture-pane -p -S -100 | sed 's/ *$//' | sed '/^Pane is dead/,$d' |
    sed -n '/^Текстовый режим$/,$p'
}

# Keys typed into the focused window, as real key events (XTEST): xdotool key names such as
# space, shift, alt+x, F10, optionally after --delay MS between them (20 ms otherwise). The
# window is given the focus first.
window_keys() {
  local id=$1 delay=20
  shift
  if [ "$1" = --delay ]; then
    delay=$2
    shift 2
  fi
  timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --delay "$delay" "$@"
}

# The window's close box: the client message a window manager sends for it.
window_close_box() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/x11.py" close "$1"
}

# Whether the window still exists and is shown.
window_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The program is still running and the window still shows the expected picture, after giving a
# key that should end no wait time enough to act (60 ms poll and redraw, with room to spare).
expect_same_screen() {
  local id=$1 expected=$2 cellHeight=$3 what=$4 report
  sleep 0.4
  kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "$what ended the program" >&2; return 1; }
  window_shown "$id" || { echo "after $what the window $id is gone" >&2; return 1; }
  shoot "$id" "$WORK/same.png" || return 1
  report=$(same_picture "$WORK/same.png" "$expected" "$cellHeight") ||
    { echo "after $what the window changed: $report" >&2; return 1; }
}

# Waits up to 10 s for the program to end; its exit status goes to $WORK/run/status.
wait_program_end() {
  for _ in $(seq 100); do
    [ -s "$WORK/run/status" ] && [ -s "$WORK/run/after" ] && return 0
    sleep 0.1
  done
  echo "the program did not end" >&2
  return 1
}

# No window captioned glifoza is left on the display.
no_window_left() {
  [ -z "$(xdotool search --name '^glifoza$' 2>/dev/null)" ]
}

# Compares a full-screen screenshot with the expected PPM: the picture scaled to fit at 4:3,
# centred, the rest black. Scalers round differently where one source pixel meets the next, so
# each screen pixel may show the source pixel of a screen pixel beside it; anything else is a
# fault (a lost line, a wrong colour, a stretched or shifted picture, a lit border).
same_scaled_picture() {
  local shot=$1 expected=$2
  convert "$shot" -depth 8 ppm:"$WORK/shot.ppm" || return 1
  python3 - "$WORK/shot.ppm" "$expected" <<'PY'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b'P6', 'not a binary PPM'
    return int(fields[1]), int(fields[2]), data[pos + 1:]

sw, sh, shot = read_ppm(sys.argv[1])
ew, eh, want = read_ppm(sys.argv[2])
if sw > sh * 4 / 3:
    tw, th = round(sh * 4 / 3), sh
else:
    tw, th = sw, round(sw * 3 / 4)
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
        sx, sy = (x - tx) * ew // tw, (y - ty) * eh // th
        q = (sy * ew + sx) * 3
        ok = want[q:q + 3] == px
        for yy in () if ok else {(y - ty + d) * eh // th for d in (-1, 0, 1)}:
            for xx in {(x - tx + d) * ew // tw for d in (-1, 0, 1)}:
                if 0 <= xx < ew and 0 <= yy < eh:
                    q = (yy * ew + xx) * 3
                    ok = ok or want[q:q + 3] == px
        wrong += not ok
if lit_border or wrong or not lit:
    print(f'{sw}x{sh} screen, picture {tw}x{th} at {tx},{ty}: {lit_border} lit border pixels, '
          f'{wrong} picture pixels unlike the scaled picture, {lit} lit')
    sys.exit(1)
PY
}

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

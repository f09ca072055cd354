# The one helper library of the end-to-end tests: the real program in a real terminal (tmux) and
# in real windows (Xvfb, a window manager, xdotool), with waits for what a person would see.
#
# Use:
#   set -uo pipefail
#   bin=$(realpath "$1")                   # the program under test (ctest passes it)
#   source "$(dirname "$0")/lib/e2e.sh"    # makes $WORK and cleans everything up at exit
#
# The rule every script keeps: a key is sent only once the screen that waits for it is seen.
# Never sleep to order keys; two keys read in one poll end only one wait, so a key sent early is a
# key lost. Wait for the state (term_wait_screen, wait_window_screen, ...), then press.
# The only sleeps are in checks that something does NOT happen (expect_still_waiting,
# expect_same_screen): they give the program time to do the wrong thing.
#
# The demonstration's screens: 1 the title and chart (always in the terminal), 2 the 640x350 chart,
# 3 the 640x480 chart, 4 the credit line; screens 2-4 end with the prompt "Нажмите любую клавишу...".
# With a display screens 2-4 are in windows, without one they follow in the terminal.
#
# General
#   fail MESSAGE...            prints "FAIL: MESSAGE" (and the pane of the current run) and exits 1
#   wait_until SECONDS CMD...  runs CMD every 50 ms until it succeeds; 1 when SECONDS have passed
#   e2e_on_exit CMD            runs CMD (a string for eval) at exit, before the library's cleanup
#   $WORK                      a scratch folder, removed at exit
#   demo_text NAME             the demonstration's text Title, Prompt or Credit, in UTF-8, as
#                              demo/demonstration_texts.h holds it
#
# The program in a terminal: a tmux pane of a tmux server of its own
#   term_start NAME [--size CxR] [--stdin FILE] [--stderr FILE] [--before TEXT] [VAR=value]...
#              [-- ARG...]
#       Starts the program in a fresh pane (80x25 by default) of a fresh tmux server, without a
#       display unless a DISPLAY=... is given, LANG=C.UTF-8, SDL_AUDIODRIVER=dummy. --stdin and
#       --stderr redirect those (a FIFO given to --stdin must already be open for writing, e.g.
#       `exec {fd}<>FIFO`); --before TEXT is printed by the pane's shell before the program.
#       Sets run=$WORK/NAME and PROGRAM_PID. In $run: before/after (`stty -g` around the run),
#       status (the exit status, once the program has ended), out (every byte the pane received).
#   term_start_command NAME [VAR=value]... WORD...
#                              a fresh 80x25 pane whose own process is the command WORD... (the
#                              program run otherwise than by term_start, or a shell); sets run,
#                              $run/out as above, and PROGRAM_PID to the pane's process
#   term_start_in_shell NAME   a fresh 80x25 pane with an interactive job-control shell (prompt
#                              "shell> ") that runs the program as its job, alone, as a person
#                              types its name; `stty -g` before it in $run/before; sets
#                              PROGRAM_PID. term_shell_command TEXT types TEXT once the shell's
#                              next prompt shows; term_shell_end, once the program has ended,
#                              has the shell write $run/status and $run/after
#   term_settings              `stty -g` of the pane's terminal; term_settings_are SETTINGS
#   program_stopped            the program's process is stopped (state T)
#   term_press KEY...          tmux key names (a, Enter, F10, C-c, ...) into the pane
#   term_type TEXT             TEXT typed literally;  term_hex XX...  raw bytes in hex
#   term_screen                the screen the terminal shows now: 0 nothing yet, 1 the chart,
#                              2-4 the number of prompts plus one
#   term_prompts               how many prompts the terminal has received
#   term_wait_screen N [S]     waits (S seconds, 30 by default) until screen N is shown or the
#                              program ended; N 5 means the program ended
#   term_wait_prompts N [S]    waits until N prompts are shown
#   term_key_on N KEY          waits for screen N (fails if it does not come), then presses KEY
#   term_key_per_screen [--from N] [--still S] [--with FUNCTION] KEY...
#                              the keys one a screen from screen N (1) on, each once its screen is
#                              shown (with --still: and seen still waiting S seconds later);
#                              FUNCTION KEY sends a key (term_press by default)
#   term_press_until_end KEY   presses KEY, each time after the last press moved the run on or
#                              10 s passed, until the program ends (after a flood of keys)
#   term_received              what the pane received, control sequences and line breaks cut
#   term_finished, term_status, term_wait_end [S]   (the program has ended / its exit status)
#   term_cursor (x,y), pane (the pane and its scroll-back, lines joined), pane_text (the visible
#   pane, trailing blanks cut), terminal_after_end (from the title on, once the program ended),
#   term_tty (the pane's terminal device), term_kill (the tmux server killed: a hang-up),
#   term_resize COLUMNS ROWS, tm ARG... (tmux on the run's server)
#   expect_still_waiting [S]   S seconds (0.5) later the program has not ended
#   expect_terminal_restored   `stty -g` after the run is as before it
#   expect_no_process_left     the program's process and its children are gone
#   expect_no_garbage          no control or replacement character in the pane
#   run_without_display CMD... CMD with no display and no SDL driver named, at most 30 s
#   cpu_ticks                  the processor time the program has used, in clock ticks
#   absent_display             a display name that nothing listens on
#
# The program with a display
#   start_xvfb / stop_xvfb     a private X server (1280x1024, or the E2E_SCREEN given, such as
#                              2560x1920x24) on a display number no test has used lately;
#                              exports DISPLAY, sets XVFB_PID
#   start_wm / stop_wm         openbox without key or mouse bindings (focus and full screen)
#   start_program [VAR=value]...  the program outside a terminal: standard input a pipe this
#                              shell holds (console_key writes one key into it), standard output
#                              $WORK/console.out, standard error $WORK/stderr.out; sets
#                              PROGRAM_PID. console_wait_screen1 waits for the first screen there.
#   make_expected_pictures     the pictures screens 2-4 must show: $WORK/expected-N.ppm
#   wait_window W H            prints the id of the glifoza window with that client size
#   wait_window_screen N       waits until screen N (2-4) is shown in its window, pixel for
#                              pixel; sets WINDOW to the window's id
#   window_run_to_screen NAME N [VAR=value]...  term_start NAME on $DISPLAY, then a key in the
#                              terminal and in each window until screen N shows (WINDOW)
#   window_state               2-4: the screen the windows show now; 5: the program ended
#   window_keys ID [--delay MS] KEY...  real key events (xdotool names) into the focused window
#   window_key ID              a Space into the window
#   window_close_box ID        the close request a window manager sends for the close box
#   window_shown ID, window_position ID ("X Y"), no_window_left, wait_no_window [S]
#   shoot ID PNG               a screenshot of the window's client area
#   same_picture PNG PPM CELL_HEIGHT, same_scaled_picture PNG PPM   (lib/pictures.py)
#   wait_picture ID PPM PNG CELL_HEIGHT   until the window shows the picture (30 s)
#   expect_same_screen ID PPM CELL_HEIGHT WHAT   0.4 s later: still running, same picture
#   wait_program_end [S]       the program started by start_program or term_start has ended
#   program_status             its exit status (start_program: after wait_program_end)

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
e2e_exit_hooks=()
e2e_sockets=()
run=""
PROGRAM_PID=""
XVFB_PID=""
WM_PID=""
e2e_own_program=""  # set when PROGRAM_PID is a child of this shell (start_program)

e2e_on_exit() { e2e_exit_hooks+=("$1"); }

e2e_cleanup() {
  local hook socket
  for hook in "${e2e_exit_hooks[@]}"; do eval "$hook" 2>/dev/null; done
  [ -n "$PROGRAM_PID" ] && kill -KILL "$PROGRAM_PID" 2>/dev/null
  for socket in "${e2e_sockets[@]}"; do tmux -L "$socket" kill-server 2>/dev/null; done
  stop_wm
  stop_xvfb
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

demo_text() {
  sed -n "s/^inline constexpr char Demonstration$1\[\] = \"\(.*\)\";\$/\1/p" \
    "$e2e_lib/../../../demo/demonstration_texts.h"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$run" ] && [ -n "${e2e_socket:-}" ]; then
    echo "--- pane:" >&2
    tm capture-pane -p -J -S -100 >&2 2>/dev/null
  fi
  exit 1
}

wait_until() {
  local limit=$(($1 * 20)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# --- The program in a terminal

printf 'set -g status off\nset -g remain-on-exit on\nset -g history-limit 5000\n' >"$WORK/tmux.conf"
e2e_socket=""
tm() { tmux -u -L "$e2e_socket" -f "$WORK/tmux.conf" "$@"; }

# NAME SIZE COMMAND [VAR=value]...: a fresh run folder and a pane of a fresh tmux server running
# COMMAND, every byte the pane receives recorded in $run/out.
e2e_open_pane() {
  local name=$1 size=$2 command=$3
  shift 3
  [ -n "$e2e_socket" ] && tm kill-server 2>/dev/null
  run="$WORK/$name"
  rm -rf "$run"
  mkdir -p "$run"
  : >"$run/before-text"
  # A server of its own per run: the last one may still be going away under its old name.
  e2e_socket="glifoza-e2e-$$-$name"
  e2e_sockets+=("$e2e_socket")
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 SDL_AUDIODRIVER=dummy "$@" \
    tmux -u -L "$e2e_socket" -f "$WORK/tmux.conf" new-session -d -x "${size%x*}" -y "${size#*x}" \
    "$command" || fail "tmux did not start"
  tm pipe-pane -o "cat >>'$run/out'" || fail "tmux did not record the pane"
  PROGRAM_PID=""
  e2e_own_program=""
}

term_start() {
  local name=$1 size=80x25 stdin=- stderr=- before="" settings=() program_args=() command
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --size) size=$2; shift 2 ;;
      --stdin) stdin=$2; shift 2 ;;
      --stderr) stderr=$2; shift 2 ;;
      --before) before=$2; shift 2 ;;
      --) shift; program_args=("$@"); break ;;
      *=*) settings+=("$1"); shift ;;
      *) fail "term_start: unknown argument $1" ;;
    esac
  done
  command=$(printf '%q ' bash --norc --noprofile "$e2e_lib/pane_run.sh" "$WORK/$name" "$stdin" \
    "$stderr" "$bin" "${program_args[@]}")
  e2e_open_pane "$name" "$size" "$command" "${settings[@]}"
  printf '%s' "$before" >"$run/before-text"
  # The pane's shell starts the program only once the pane is recorded.
  : >"$run/go"
  wait_until 30 test -s "$run/pid" || fail "the program did not start"
  PROGRAM_PID=$(cat "$run/pid")
}

term_start_command() {
  local name=$1 settings=() command
  shift
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do settings+=("$1"); shift; done
  command="while [ ! -e $(printf %q "$WORK/$name/go") ]; do sleep 0.02; done; exec $(printf '%q ' "$@")"
  e2e_open_pane "$name" 80x25 "$command" "${settings[@]}"
  PROGRAM_PID=$(tm display-message -p '#{pane_pid}')
  : >"$run/go"
}

e2e_shell_prompts() { term_received | grep -o 'shell> ' | wc -l; }
e2e_shell_prompts_at_least() { [ "$(e2e_shell_prompts)" -ge "$1" ]; }
term_shell_command() {
  e2e_prompts_used=$((e2e_prompts_used + 1))
  wait_until 30 e2e_shell_prompts_at_least "$e2e_prompts_used" || fail "no shell prompt"
  term_type "$1"
  term_press Enter
}
e2e_shell_child() { PROGRAM_PID=$(ps -o pid= --ppid "$e2e_shell" | tr -d ' ') && [ -n "$PROGRAM_PID" ]; }
term_start_in_shell() {
  term_start_command "$1" env PS1='shell> ' bash --norc --noprofile --noediting -i
  e2e_shell=$PROGRAM_PID
  e2e_prompts_used=0
  term_shell_command "stty -g >'$run/before'"
  term_shell_command "$(printf %q "$bin")"
  wait_until 30 e2e_shell_child || fail "the program did not start"
}
term_shell_end() { term_shell_command "echo \$? >'$run/status'; stty -g >'$run/after'"; }

term_settings() { stty -g <"$(term_tty)"; }
term_settings_are() { [ "$(term_settings)" = "$1" ]; }
program_stopped() { [ "$(awk '/^State:/ {print $2}' "/proc/$PROGRAM_PID/status" 2>/dev/null)" = T ]; }

term_press() { tm send-keys "$@"; }
term_type() { tm send-keys -l "$1"; }
term_hex() { [ $# -eq 0 ] || tm send-keys -H "$@"; }

# What the pane received as text: control sequences (the program places the cursor itself in a
# narrow terminal) and line breaks taken out.
term_received() { sed 's/\x1b\[[0-9;?]*[@-~]//g' "$run/out" 2>/dev/null | tr -d '\r\n'; }
term_prompts() { term_received | grep -o 'Нажмите' | wc -l; }
term_screen() {
  local prompts
  prompts=$(term_prompts)
  if [ "$prompts" -gt 0 ]; then
    echo $((prompts + 1))
  elif term_received | grep -q -F "■  "$'\u00a0'"  "; then  # the chart's last codes, 254 and 255
    echo 1
  else
    echo 0
  fi
}
term_finished() { [ -s "$run/status" ]; }
term_status() { cat "$run/status"; }

e2e_screen_reached() { term_finished || { [ "$1" -le 4 ] && [ "$(term_screen)" -ge "$1" ]; }; }
term_wait_screen() {
  wait_until "${2:-30}" e2e_screen_reached "$1" || return 1
  [ "$1" = 5 ] || ! term_finished || [ "$(term_screen)" -ge "$1" ]
}
e2e_prompts_reached() { [ "$(term_prompts)" -ge "$1" ]; }
term_wait_prompts() { wait_until "${2:-30}" e2e_prompts_reached "$1"; }
term_wait_end() { wait_until "${1:-30}" term_finished; }

term_key_per_screen() {
  local screen=1 still="" with=term_press key
  while [ $# -gt 0 ]; do
    case $1 in
      --from) screen=$2; shift 2 ;;
      --still) still=$2; shift 2 ;;
      --with) with=$2; shift 2 ;;
      *) break ;;
    esac
  done
  for key in "$@"; do
    term_wait_screen "$screen" || fail "screen $screen did not come to the terminal"
    term_finished && fail "the program ended on screen $screen before its key (status $(term_status))"
    [ -n "$still" ] && expect_still_waiting "$still"
    "$with" "$key"
    screen=$((screen + 1))
  done
}
term_key_on() { term_key_per_screen --from "$1" "$2"; }

e2e_moved_on() { term_finished || [ "$(term_screen)" -gt "$1" ]; }
term_press_until_end() {
  local i shown
  for ((i = 0; i < 40; i++)); do
    term_finished && return 0
    shown=$(term_screen)
    term_press "$1"
    wait_until 10 e2e_moved_on "$shown"
  done
  term_wait_end 10
}

term_cursor() { tm display-message -p '#{cursor_x},#{cursor_y}'; }
term_tty() { tm display-message -p '#{pane_tty}'; }
term_kill() { tm kill-server; }
term_resize() { tm resize-window -x "$1" -y "$2"; }
pane() { tm capture-pane -p -J -S -3000; }
pane_text() { tm capture-pane -p | sed 's/ *$//'; }

# The terminal from the program's first line on, as the person can see it once the program has
# ended: the pane and its scroll-back (tmux scrolls the pane by a line for its own "Pane is dead"
# line), cut before that line.
terminal_after_end() {
  tm capture-pane -p -S -100 | sed 's/ *$//' | sed '/^Pane is dead/,$d' |
    sed -n '/^Текстовый режим$/,$p'
}

expect_still_waiting() {
  sleep "${1:-0.5}"
  if [ -n "$e2e_own_program" ]; then
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended without a key"
  else
    term_finished && fail "the program ended without a key (status $(term_status))"
  fi
  return 0
}

expect_terminal_restored() {
  wait_until 10 test -s "$run/after" || fail "no settings after the run"
  cmp -s "$run/before" "$run/after" ||
    fail "terminal settings changed: before $(cat "$run/before") after $(cat "$run/after")"
}

expect_no_process_left() {
  wait_until 10 eval "! kill -0 $PROGRAM_PID 2>/dev/null" || fail "process $PROGRAM_PID is still there"
  [ -z "$(ps -o pid= --ppid "$PROGRAM_PID" 2>/dev/null)" ] || fail "the program left a child"
}

expect_no_garbage() {
  pane | python3 -c '
import sys
text = sys.stdin.buffer.read().decode("utf-8", "replace")
bad = sorted({hex(ord(c)) for c in text
              if c != "\n" and (ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0 or c == "\ufffd")})
sys.exit("control or replacement characters in the pane: " + " ".join(bad) if bad else 0)
' || fail "garbage in the pane"
}

run_without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$@"; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat" 2>/dev/null || echo 0; }

absent_display() {
  local n
  for n in $(seq 4000 4100); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return 0; }
  done
  return 1
}

# --- The program with a display

# Display numbers go round 100-1099 by a counter that every test on the machine shares: the
# number of a server that has just died (tests kill theirs on purpose) is not taken by another
# test's server while a program may still try to reach the old one there.
e2e_next_display() {
  local counter=/tmp/glifoza-e2e-displays lock n
  exec {lock}>>"$counter.lock"
  flock "$lock"
  n=$(cat "$counter" 2>/dev/null || echo 0)
  echo $(((n + 1) % 1000)) >"$counter"
  exec {lock}>&-
  echo $((100 + n % 1000))
}

e2e_xvfb_settled() { [ -s "$WORK/display-number" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; }
start_xvfb() {
  local n tries
  for ((tries = 0; tries < 100; tries++)); do
    n=$(e2e_next_display)
    # A live server holds its lock. The socket of a killed one stays behind, for every number in
    # turn; a new server takes its place, so it is no reason to pass the number by.
    [ -e "/tmp/.X$n-lock" ] && continue
    : >"$WORK/display-number"
    # -noreset: the server must not reset (and refuse connections for a moment) whenever its last
    # client goes, which is between the program's two windows. It writes its number once ready.
    Xvfb ":$n" -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
      3>"$WORK/display-number" >/dev/null 2>&1 &
    XVFB_PID=$!
    wait_until 30 e2e_xvfb_settled
    if [ -s "$WORK/display-number" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
      DISPLAY=":$n"
      export DISPLAY
      return 0
    fi
    stop_xvfb  # the number was taken after all: the next one
  done
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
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
  # Its log and session files go to the test's folder, not the user's ~/.cache.
  XDG_CACHE_HOME="$WORK/wm-cache" XDG_CONFIG_HOME="$WORK/wm-config" \
    openbox --config-file "$WORK/openbox.xml" >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  wait_until 30 e2e_wm_running || { echo "the window manager did not start" >&2; return 1; }
}

stop_wm() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  WM_PID=""
}

start_program() {
  rm -f "$WORK/keys"
  mkfifo "$WORK/keys"
  # The window must be a real one: no driver named, so a missing display shows as a failure.
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" "$bin" <"$WORK/keys" >"$WORK/console.out" \
    2>"$WORK/stderr.out" &
  PROGRAM_PID=$!
  e2e_own_program=1
  exec {KEYS_FD}>"$WORK/keys"
}

console_key() { printf 'k' >&"$KEYS_FD"; }
# The first screen (title and chart, 817 bytes) has reached the program's standard output.
e2e_console_screen1() { [ "$(stat -c %s "$WORK/console.out" 2>/dev/null || echo 0)" -ge 817 ]; }
console_wait_screen1() { wait_until "${1:-30}" e2e_console_screen1; }

e2e_program_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }
e2e_program_ended() {
  if [ -n "$e2e_own_program" ]; then ! e2e_program_running; else term_finished; fi
}
wait_program_end() { wait_until "${1:-30}" e2e_program_ended || { echo "the program did not end" >&2; return 1; }; }
program_status() {
  if [ -n "$e2e_own_program" ]; then
    local status=0
    wait "$PROGRAM_PID" 2>/dev/null || status=$?
    echo "$status"
  else
    term_status
  fi
}

expected_picture_tool() { echo "$(dirname "$1")/tests/expected_picture"; }
make_expected_pictures() {
  local tool screen
  tool=$(expected_picture_tool "$bin")
  for screen in 2 3 4; do
    [ -s "$WORK/expected-$screen.ppm" ] || "$tool" "$screen" >"$WORK/expected-$screen.ppm" ||
      fail "no expected picture of screen $screen"
  done
}

# The program's window is found by its caption: the program's file name, or CAPTION where a test
# runs it under another name.
e2e_find_window() {  # W H: prints the id, or fails
  local id
  for id in $(xdotool search --name "^${CAPTION:-glifoza}\$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    if [ "${WIDTH:-}" = "$1" ] && [ "${HEIGHT:-}" = "$2" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

wait_window() {
  local width=$1 height=$2 id i
  for ((i = 0; i < 300; i++)); do
    id=$(e2e_find_window "$width" "$height") && { echo "$id"; return 0; }
    if ! e2e_program_running; then
      echo "the program ended before a ${width}x${height} window showed" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "no ${width}x${height} window captioned glifoza within 30 s" >&2
  return 1
}

window_position() {
  local info
  info=$(xwininfo -id "$1")
  echo "$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info") \
$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
}

shoot() { xwd -silent -id "$1" | convert xwd:- png:"$2"; }

same_picture() {
  convert "$1" -depth 8 ppm:"$WORK/shot.ppm" || return 1
  python3 "$e2e_lib/pictures.py" same "$WORK/shot.ppm" "$2" "$3"
}

same_scaled_picture() {
  convert "$1" -depth 8 ppm:"$WORK/shot.ppm" || return 1
  python3 "$e2e_lib/pictures.py" scaled "$WORK/shot.ppm" "$2"
}

wait_picture() {
  local id=$1 expected=$2 shot=$3 cellHeight=$4 report="no screenshot" i
  for ((i = 0; i < 150; i++)); do
    if ! e2e_program_running; then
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

# Screen N (2-4) in its window, pixel for pixel; WINDOW is the window's id.
wait_window_screen() {
  local screen=$1 height=480 cell=16
  make_expected_pictures
  [ "$screen" = 2 ] && height=350 cell=14
  WINDOW=$(wait_window 640 "$height") || return 1
  wait_picture "$WINDOW" "$WORK/expected-$screen.ppm" "$WORK/screen-$screen.png" "$cell"
}

window_run_to_screen() {
  local name=$1 screen=$2 n
  shift 2
  term_start "$name" DISPLAY="$DISPLAY" "$@"
  term_key_on 1 Space
  wait_window_screen 2 || fail "no 640x350 window showing screen 2"
  for ((n = 3; n <= screen; n++)); do
    window_key "$WINDOW"
    wait_window_screen $n || fail "no window showing screen $n"
  done
}

window_state() {
  local id
  e2e_program_running || { echo 5; return; }
  if id=$(e2e_find_window 640 480); then
    if shoot "$id" "$WORK/state.png" 2>/dev/null &&
      same_picture "$WORK/state.png" "$WORK/expected-4.ppm" 16 >/dev/null; then
      echo 4
    else
      echo 3
    fi
  else
    echo 2
  fi
}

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
window_key() { window_keys "$1" space; }
window_close_box() { python3 "$e2e_lib/x11.py" close "$1"; }
window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
no_window_left() { [ -z "$(xdotool search --name "^${CAPTION:-glifoza}\$" 2>/dev/null)" ]; }
wait_no_window() { wait_until "${1:-10}" no_window_left; }

expect_same_screen() {
  local id=$1 expected=$2 cellHeight=$3 what=$4 report
  sleep 0.4
  e2e_program_running || { echo "$what ended the program" >&2; return 1; }
  window_shown "$id" || { echo "after $what the window $id is gone" >&2; return 1; }
  shoot "$id" "$WORK/same.png" || return 1
  report=$(same_picture "$WORK/same.png" "$expected" "$cellHeight") ||
    { echo "after $what the window changed: $report" >&2; return 1; }
}

#!/usr/bin/env bash
# The X server dies at every moment of a window's life: before SDL's video has its connections,
# while the window and its surface are made, at the first and a later present, while events are
# taken, while the program waits, while the old window is torn down and its last events dropped
# (SDL's video stays up between windows), while the next switch makes the next window, and at the
# end. A preloaded library
# (tests/libdisplay_fault.so) kills the server at the n-th call of the named function; the waits
# are hit by a kill from here. Each run: every screen after the loss comes to the terminal (the
# credit line too) and ends with a key there, the run ends with status 0, the terminal settings
# are as before, and no library complaint reaches the terminal.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"
shim="$(dirname "$bin")/tests/libdisplay_fault.so"
[ -f "$shim" ] || fail "no $shim"
make_expected_pictures

# The moments: function and call count for the preloaded library, or "wait SCREEN" for a kill from
# here once the window shows that screen and waits.
moments=(
  "XOpenDisplay 1"                   # SDL's video starts: its first connection
  "XOpenDisplay 2"                   # between SDL's two connections
  "SDL_CreateWindow 1"               # the first window is made
  "SDL_GetWindowSurface 1"           # its surface is made
  "SDL_UpdateWindowSurface 1"        # the first present
  "SDL_UpdateWindowSurfaceRects 1"   # a later present
  "SDL_PollEvent 5"                  # events taken
  "wait 2"                           # waiting in the 640x350 window
  "SDL_DestroyWindow 1"              # the old window torn down
  "SDL_FlushEvents 1"                # its last events dropped, video kept for the next window
  "SDL_CreateWindow 2"               # the next window is made on the same connections
  "wait 3"                           # waiting in the 640x480 window
  "wait 4"                           # waiting at the credit line
  "SDL_DestroyWindow 2"              # the last window torn down at the end
)

# Screen $next shows: in the terminal (one prompt more than keys pressed there), or in its window.
in_terminal() { [ "$(term_prompts)" -gt "$terminal_keys" ]; }
in_window() {
  local height=480 cell=16 id
  [ "$next" = 2 ] && height=350 cell=14
  [ -z "$killed" ] && [ ! -e "$mark" ] || return 1
  id=$(e2e_find_window 640 "$height") || return 1
  shoot "$id" "$WORK/now.png" 2>/dev/null &&
    same_picture "$WORK/now.png" "$WORK/expected-$next.ppm" "$cell" >/dev/null || return 1
  WINDOW=$id
}
seen() { term_finished || in_terminal || in_window; }

for moment in "${moments[@]}"; do
  read -r call count <<<"$moment"
  # FAULT_MOMENT=... runs only the moments whose text contains it (when looking into one).
  [[ "$moment" == *"${FAULT_MOMENT:-}"* ]] || continue
  name="${call}-${count}"
  start_xvfb || fail "no X server"
  mark="$WORK/$name.killed"
  killed=""
  settings=(DISPLAY="$DISPLAY")
  [ "$call" = wait ] ||
    settings+=(LD_PRELOAD="$shim" GLIFOZA_FAULT_CALL="$call" GLIFOZA_FAULT_COUNT="$count"
      GLIFOZA_FAULT_SERVER="$XVFB_PID" GLIFOZA_FAULT_MARK="$mark")
  term_start "$name" "${settings[@]}"
  term_key_on 1 x
  # Each screen gets its key where it shows. A screen whose window went while it waited needs
  # none: its wait ends by itself.
  terminal_keys=0
  lost_at=""
  next=2
  while ! term_finished; do
    wait_until 30 seen || fail "$moment: after screen $((next - 1)) nothing shows, in the terminal or a window"
    term_finished && break
    if in_terminal; then
      [ -z "$lost_at" ] && lost_at=$next
      terminal_keys=$((terminal_keys + 1))
      term_press y
      wait_until 30 eval '[ "$(term_prompts)" -gt "$terminal_keys" ] || term_finished' ||
        fail "$moment: the key in the terminal did not move the run on"
    else
      [ -n "$lost_at" ] && fail "$moment: screen $next is in a window after the terminal took over"
      if [ "$call" = wait ] && [ "$count" = "$next" ]; then
        kill -KILL "$XVFB_PID"
        killed=1
      else
        window_key "$WINDOW"
        next=$((next + 1))
      fi
    fi
  done
  term_wait_end || fail "$moment: the program still runs after its last key"
  [ "$(term_status)" = 0 ] || fail "$moment: status $(term_status)"
  [ "$call" = wait ] || [ -e "$mark" ] || fail "$moment: the server was never killed (no such call)"
  # The screens after the loss are all in the terminal, the credit line among them.
  if [ -n "$lost_at" ]; then
    term_received | grep -q -F "$(demo_text Credit)" || fail "$moment: no credit line in the terminal"
  fi
  expect_terminal_restored
  expect_no_process_left
  expect_no_garbage
  if pane | grep -i -E 'X Error|XIO|X connection|Xlib|error|broken|fatal'; then
    fail "$moment: a library complaint reached the terminal"
  fi
  echo "$moment: status 0, $terminal_keys screens in the terminal after the loss"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
done

# A library that gives up and ends the process with exit() from inside a call (as Xlib does when
# nothing stops it): the status is the library's, and the terminal still gets its settings back.
start_xvfb || fail "no X server"
term_start library-exit DISPLAY="$DISPLAY" LD_PRELOAD="$shim" GLIFOZA_FAULT_CALL=SDL_CreateWindow \
  GLIFOZA_FAULT_COUNT=1 GLIFOZA_FAULT_ACTION=exit
term_key_on 1 x
term_wait_end || fail "library exit: the program still runs"
[ "$(term_status)" = 1 ] || fail "library exit: status $(term_status), not the library's 1"
expect_terminal_restored
expect_no_process_left
echo "a library's exit(): the terminal got its settings back"
echo ok

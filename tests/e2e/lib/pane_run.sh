# The shell of a test's tmux pane (see e2e.sh, term_start): RUN STDIN STDERR PROGRAM ARG...
# Waits until the pane is recorded, prints what the test wants printed before the program, then
# runs the program with the terminal's settings saved before and after it and its exit status.
# STDIN and STDERR are files to redirect to, or "-" for the terminal.
run=$1 stdin=$2 stderr=$3
shift 3
trap 'true' INT QUIT TERM HUP  # this shell outlives the program's signals
ulimit -c 0
while [ ! -e "$run/go" ]; do sleep 0.02; done
cat "$run/before-text"
stty -g >"$run/before"
[ "$stdin" = - ] && stdin=/dev/stdin
[ "$stderr" = - ] && stderr=/dev/stderr
# For the program alone: E2E_FILE_LIMIT its limit of open files (ulimit -n), E2E_PRELOAD a library
# preloaded into it.
sh -c 'echo $$ >"$0/pid.tmp" && mv "$0/pid.tmp" "$0/pid" &&
  { [ -z "${E2E_FILE_LIMIT:-}" ] || ulimit -n "$E2E_FILE_LIMIT"; } &&
  if [ -n "${E2E_PRELOAD:-}" ]; then LD_PRELOAD=$E2E_PRELOAD exec "$@"; else exec "$@"; fi' \
  "$run" "$@" <"$stdin" 2>"$stderr"
status=$?
# What is left of a burst of Ctrl+C must not cut short the commands that record the run.
trap '' INT QUIT
echo $status >"$run/status.tmp" && mv "$run/status.tmp" "$run/status"
stty -g >"$run/after.tmp" && mv "$run/after.tmp" "$run/after"

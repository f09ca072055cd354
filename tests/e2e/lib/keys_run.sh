# Runs the program in its pane: the terminal's settings before and after it, and its exit status.
run=$1
shift
trap 'true' INT QUIT TERM HUP  # this shell outlives the program's signals
ulimit -c 0
stty -g >"$run/before"
sh -c 'echo $$ >"$0/pid.tmp" && mv "$0/pid.tmp" "$0/pid" && exec "$@"' "$run" "$@"
echo $? >"$run/status.tmp" && mv "$run/status.tmp" "$run/status"
stty -g >"$run/after.tmp" && mv "$run/after.tmp" "$run/after"

#!/usr/bin/env bash
# Ctrl+C while the program still waits for the terminal to say where its cursor is, on a terminal
# that never answers: the program ends with Ctrl+C's status and the terminal's settings are as
# before, whether standard input is that terminal or redirected.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# The program on a pseudo-terminal of this script's own inside the tmux pane: its output goes on
# to the pane without the cursor queries, so nothing ever answers them. Once a query is seen the
# program is held (SIGSTOP) inside its wait for the answer, Ctrl+C is typed on its terminal, and
# it goes on once the interrupt has reached it.
cat >"$WORK/silent_terminal.py" <<'PY'
import fcntl, os, select, signal, sys, termios
result, mode, program = sys.argv[1:4]
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, fcntl.ioctl(1, termios.TIOCGWINSZ, b"\0" * 8))
before = termios.tcgetattr(slave)
pid = os.fork()
if pid == 0:
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    os.dup2(os.open("/dev/null", os.O_RDONLY) if mode == "redirected" else slave, 0)
    os.dup2(slave, 1)
    os.close(master)
    os.execv(program, [program])

# The interrupt has reached the program: pending, its handler about to run (which blocks it), or
# the program already ended by it (without a handler of its own).
def interrupt_arrived():
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    if fields["State"].split()[0] in ("Z", "X"):
        return True
    return any(int(fields[name], 16) & (1 << (signal.SIGINT - 1))
               for name in ("SigPnd", "ShdPnd", "SigBlk"))

out, asked, status = b"", False, None
while status is None:
    if select.select([master], [], [], 0.05)[0]:
        data = os.read(master, 65536)
        out += data
        os.write(1, data.replace(b"\x1b[6n", b""))
        if not asked and b"\x1b[6n" in out:
            asked = True
            os.kill(pid, signal.SIGSTOP)
            os.write(master, b"\x03")
            while not interrupt_arrived():
                select.select([], [], [], 0.01)
            os.kill(pid, signal.SIGCONT)
    done, code = os.waitpid(pid, os.WNOHANG | os.WUNTRACED)
    if done and not os.WIFSTOPPED(code):
        status = code
after = termios.tcgetattr(slave)
query_end = out.find(b"\x1b[6n") + 4
with open(result, "w") as f:
    f.write(f"asked {int(asked)}\n")
    f.write(f"signal {os.WTERMSIG(status) if os.WIFSIGNALED(status) else 0}\n")
    f.write(f"restored {int(after == before)}\n")
    f.write(f"printed {int(asked and len(out) > query_end)}\n")
PY

for mode in terminal redirected; do
  e2e_socket="glifoza-e2e-$$-$mode"
  e2e_sockets+=("$e2e_socket")
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LANG=C.UTF-8 \
    tmux -u -L "$e2e_socket" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 \
    "python3 '$WORK/silent_terminal.py' '$WORK/$mode' $mode '$bin'" || fail "tmux did not start"
  wait_until 30 test -s "$WORK/$mode" || fail "$mode: the program did not end after Ctrl+C"
  grep -q '^asked 1' "$WORK/$mode" || fail "$mode: the program never asked for the cursor"
  grep -q '^signal 2' "$WORK/$mode" || fail "$mode: not ended by Ctrl+C: $(cat "$WORK/$mode")"
  grep -q '^restored 1' "$WORK/$mode" || fail "$mode: the terminal's settings changed"
  grep -q '^printed 0' "$WORK/$mode" || echo "note ($mode): the interrupt came after the query"
done
echo ok

#!/usr/bin/env bash
# The host as the shipping tests found it: they install, build consumers and run the examples
# and the Python package, and all of that belongs in their scratch folders. Run before them and
# after them (ctest's fixture "host"):
#   host_unchanged.sh before LISTING   lists /etc, /usr and the home folder into LISTING
#   host_unchanged.sh after LISTING    lists them again and names every entry that was added,
#                                      removed or changed (its type, size, mode, time or link)
# A listing of names, types, sizes, modes, modification times and link targets is cheap (a few
# seconds) and catches a file written and removed again, too: its folder's time changes.
# Left out, each for its reason:
#   ~/.cache: the cache folder is volatile by definition (anything may drop or rebuild it at any
#     time), and the tests that run beside these under `ctest -j` (a window manager, fontconfig,
#     the GL library of the X server) may keep their caches there;
#   ~/.bash_history, ~/.lesshst, ~/.viminfo, ~/.python_history: a person's shell and tools at
#     the same machine write them, no test does; and so the home folder's own time (some of them
#     write a new file and rename it into place), though not what it holds.
set -uo pipefail
[ $# = 2 ] || { echo "usage: host_unchanged.sh before|after LISTING" >&2; exit 2; }
step=$1 listing=$2
home=${HOME:-/root}

list() {
  local roots=(/etc /usr)
  [ -d "$home" ] && roots+=("$home")
  find "${roots[@]}" -xdev \( -path "$home/.cache" -o -path "$home/.bash_history" -o -path "$home/.lesshst" \
       -o -path "$home/.viminfo" -o -path "$home/.python_history" \) -prune \
       -o -printf '%p\t%y\t%s\t%m\t%T@\t%l\n' 2>/dev/null |
    awk -F '\t' -v OFS='\t' -v home="$home" '$1 == home { $5 = "-" } { print }' | LC_ALL=C sort
}

case $step in
  before)
    list >"$listing" || { echo "host: cannot list the host into $listing"; exit 1; }
    echo "host: $(wc -l <"$listing") entries of /etc, /usr and $home listed"
    ;;
  after)
    [ -s "$listing" ] || { echo "host: no listing from before ($listing)"; exit 1; }
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    list >"$now"
    changes=$(LC_ALL=C comm -3 "$listing" "$now" | sed 's/^\t/+ /; t; s/^/- /')
    if [ -n "$changes" ]; then
      echo "host: /etc, /usr or $home changed while the shipping tests ran (by one of them, or by"
      echo "  another program at the same time; - before, + after):"
      head -n 60 <<<"$changes"
      [ "$(wc -l <<<"$changes")" -gt 60 ] && echo "... and $(($(wc -l <<<"$changes") - 60)) more lines"
      exit 1
    fi
    echo "host: /etc, /usr and $home as they were ($(wc -l <"$now") entries)"
    ;;
  *)
    echo "usage: host_unchanged.sh before|after LISTING" >&2
    exit 2
    ;;
esac

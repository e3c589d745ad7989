#!/usr/bin/env bash
# Takes the pictures of the windows that the help shows, from the built
# program under Xvfb, and writes them small into resources/help/pictures/.
#
#   resources/help/take-pictures.sh [build folder]     (default: build)
#
# Needs Xvfb, xdotool, ImageMagick (import, convert) and python3. The program
# runs on a fresh store in a temporary folder; nothing in the build changes.
# To add a window: drive the program to it below, call shot NAME WINDOW-ID,
# and show pictures/NAME.png in Cylindra-help.html where a comment
# "picture to come" marks its place.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
out="$here/pictures"
work="$(mktemp -d)"
display=":$((150 + RANDOM % 40))"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A store with two systems and the lock brand they use.
cp "$build/bin/cylindra" "$work/"
mkdir -p "$work/help"
"$build/tools/cylindra-makestore" "$work/DemoSystem.db" vintrelo >/dev/null
"$build/bin/cylindra-cli" create --db "$work/DemoSystem.db" --name "Millbrook School" \
  --address "1 College Road, Millbrook" --brand Acme --pins 6 --master 654321 >/dev/null 2>&1
"$build/bin/cylindra-cli" create --db "$work/DemoSystem.db" --name "Riverside Offices" \
  --address "40 Quay Street, Millbrook" --brand Acme --pins 5 --master 92705 >/dev/null 2>&1
python3 - "$work/DemoSystem.db" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
bottom = ['.165', '.180', '.195', '.210', '.225', '.240', '.255', '.270', '.285', '.300']
top = [' ', '.015', '.030', '.045', '.060', '.075', '.090', '.105', '.120', '.135']
cols = ['Name'] + ['Bottom%d' % i for i in range(10)] + ['Top%d' % i for i in range(10)]
db.execute('INSERT INTO Manufacturer (%s) VALUES (%s)' % (','.join(cols), ','.join('?' * len(cols))),
           ['Acme'] + bottom + top)
db.commit()
EOF

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# Settings of its own: a store the user named earlier would be opened instead.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$work/cylindra" >/dev/null 2>&1 &
pids+=($!)

window() { # the first visible window whose name matches $1
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window $1" >&2; exit 1
}
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }
keys() { xdotool key --delay 80 "$@"; sleep 0.8; }
type_text() { xdotool type --delay 30 "$1"; }
shot() { # shot NAME WINDOW [resize] [crop]: a small PNG with a thin frame
  sleep 0.5
  import -window "$2" "$work/$1-raw.png"
  convert "$work/$1-raw.png" ${4:+-crop "$4" +repage} ${3:+-resize "$3"} \
    -bordercolor '#8a8a8a' -border 1 -colors 96 -strip "PNG8:$out/$1.png"
  echo "$out/$1.png: $(identify -format '%wx%h' "$out/$1.png"), $(stat -c %s "$out/$1.png") bytes"
}

w="$(window '^Running Cylindra for the First Time$')"; focus "$w"; keys Return
w="$(window '^Cylindra - Your Company Info$')"; focus "$w"
type_text "Hill Street Locksmiths"; keys Tab; type_text "12 Hill Street, Millbrook"; keys Tab
type_text "Phone 555 0142"; keys alt+s

w="$(window '^Cylindra   Log On$')"; focus "$w"; keys Tab; type_text vintrelo
shot logon "$w"
keys Return
w="$(window '^Cylindra - Change Password$')"; focus "$w"
type_text hill-2026; keys Tab; type_text hill-2026; keys Return

w="$(window '^Cylindra - Open File$')"; focus "$w"
shot catalogue "$w" 460x
keys alt+n
w="$(window '^Cylindra - Create Master Key')"; focus "$w"
type_text "Millbrook School"; keys Tab; type_text "1 College Road, Millbrook"; keys Tab
type_text "Acme"; keys Tab
shot create "$w" 560x
keys alt+c

# The main window: give the first key of page 1 its record, save it by
# going back to the list (File, Open), and open the system again.
w="$(window '^Cylindra - Open File$')"; focus "$w"; keys alt+o
w="$(window '^Cylindra for Hill Street Locksmiths$')"; focus "$w"; sleep 1
# Tab goes from the Key ID to the department, then to the description.
type_text "A1"; keys Tab; type_text "Office"; keys Tab; type_text "Main office"
keys ctrl+o
w="$(window '^Cylindra - Open File$')"; focus "$w"; keys alt+o
w="$(window '^Cylindra for Hill Street Locksmiths$')"; focus "$w"; sleep 1
shot main "$w" 580x
# The page view at full size; the crop follows the main window's layout.
shot pageview "$w" "" "${PAGEVIEW_CROP:-300x440+350+255}"

# The pinning of that key, and the pin sizes of its brand.
main="$w"
keys alt+p
w="$(window '^Cylindra - Pinning Pattern - ')"; focus "$w"
shot pinning "$w" 600x
keys alt+o
focus "$main"; keys alt+a p
w="$(window '^ $')"; focus "$w"
shot pinsizes "$w" 460x

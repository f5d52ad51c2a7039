#!/usr/bin/env bash
# Demonstration: the tracking window following Debian's wsjtx over UDP.
# Both programs run under Xvfb in a private network, process and IPC
# namespace, each with fresh settings; wsjtx is switched to Q65 on 23 cm and
# given a DX call and grid with xdotool, and screenshots are taken 0.25 s, 1 s
# and 4 s after the grid was entered. Needs: wsjtx, xvfb, xdotool, imagemagick.
#   unshare -n -p -i -f --mount-proc docs/demo-wsjtx-following.sh [build dir] [output dir]
# wsjtx sends to 127.0.0.1:2237 from its first start (seen on the wire), so its
# settings need no edit; ours are written below with the listener on and
# azel.dat written beside them (kept as it was 1 s after the grid).
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-/tmp/orvane-wsjtx-demo}")
ip link set lo up
work=$(mktemp -d)
mkdir -p "$out" "$work/home" "$work/tmp"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work/tmp
cp -r "$build/orvane" "$work/orvane"
printf '%s\r\n' GRIDLOC=IN53UJ ROTORES=2 ROTCOM=COM1 ROTTCPA=127.0.0.1 ROTTCPP=3000 DXGRID= EMEBEAM= EMETRX=80 \
  BAND=1296 AZELPATH="$work/azel.dat" AZELEXTRA=1 \
  WSJTXON=1 WSJTXMCAST=0 WSJTXADDR=127.0.0.1 WSJTXUDP=2237 WSJTXIFACE= WSJTXID= WSJTXDIAL=1 \
  > "$work/orvane/Config.txt"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1400x1200x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
sleep 1
wsjtx >"$out/wsjtx.log" 2>&1 &
"$work/orvane/orvane" >"$out/orvane.log" 2>&1 &
sleep 12
main=$(xdotool search --name '^WSJT-X   v' | head -1)
orvane=$(xdotool search --name '^Orvane' | head -1)
xdotool windowmove "$main" 0 0
xdotool windowmove "$orvane" 0 730
# wsjtx's release-notes window goes out of the way.
for w in $(xdotool search --pid "$(pgrep -x wsjtx)"); do
  case "$(xdotool getwindowname "$w")" in 'WSJT-X   v'* | 'WSJT-X - Wide Graph') ;; *) xdotool windowunmap "$w" ;; esac
done
xdotool windowraise "$main"
sleep 1
# Q65 (its mode button), then 1296.065 MHz typed into the band box.
xdotool mousemove --window "$main" 100 600 click 1
sleep 0.5
xdotool mousemove --window "$main" 45 432 click --repeat 3 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 1296.065
xdotool key Return
sleep 1.5
# The DX Call box, then the DX Grid box.
xdotool mousemove --window "$main" 175 506 click 1
sleep 0.3
xdotool type --delay 50 K1JT
xdotool key Tab
xdotool key ctrl+a
xdotool type --delay 50 FN20QI
xdotool key Return
sleep 0.25
import -window root -crop 1290x1180+0+0 "$out/after-0.25s.png"
sleep 0.75
import -window root -crop 1290x1180+0+0 "$out/after-1s.png"
cp "$work/azel.dat" "$out/azel-after-1s.dat" 2>/dev/null || true
sleep 3
import -window root -crop 1290x1180+0+0 "$out/after-4s.png"
cp "$work/orvane/wsjtx_grids.txt" "$out/" 2>/dev/null || true
echo "screenshots in $out"

#!/bin/bash
# Makes the azel.dat samples of this folder with Debian's wsjtx (2.6.1) under
# Xvfb, in a fresh HOME and its own network namespace (UDP port 2237 of other
# programs left alone). Run as root (for unshare):
#   unshare -n -p -f --mount-proc bash tests/data/azel/make-samples.sh OUT_DIR
# WSJT-X writes azel.dat in its data folder ($HOME/.local/share/WSJT-X) once a
# second while its Astronomical Data window is open ([MainWindow]
# AstroDisplayed=true in WSJT-X.ini). The station's grid comes from the ini,
# the frequency and the DX call/grid are typed into the main window with
# xdotool (the coordinates are those of a 1280x1024 Xvfb screen), TX is the
# Tune button. The file is copied every 0.1 s with the UTC time of the copy
# (timing.txt), to see when in its second WSJT-X writes it.
set -u
out=$(realpath "${1:?output folder}")
work=$(mktemp -d)
mkdir -p "$out" "$work/home/.config" "$work/tmp" "$work/caps"
cat > "$work/home/.config/WSJT-X.ini" <<'INI'
[MultiSettings]
CurrentName=Default

[Configuration]
MyCall=EA4XYZ
MyGrid=IN80DJ

[MainWindow]
AstroDisplayed=true
INI
ip link set lo up
export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/home/run
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
Xvfb :77 -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
X=$!
sleep 2
export DISPLAY=:77
wsjtx >"$work/wsjtx.log" 2>&1 &
W=$!
sleep 20
azel=$HOME/.local/share/WSJT-X/azel.dat
xdotool windowmove "$(xdotool search --name 'Astronomical Data')" 1000 0; sleep 1
xdotool mousemove 40 452 click --repeat 3 1; sleep 0.5                     # band box
xdotool key ctrl+a; xdotool type --delay 50 "${FREQ_MHZ:-1296.100}"; xdotool key Return; sleep 2
xdotool mousemove 176 528 click 1; xdotool type --delay 50 "K1JT"; xdotool key Tab; sleep 1
xdotool mousemove 261 528 click 1; xdotool key ctrl+a; xdotool type --delay 50 "FN20QI"
xdotool key Return; sleep 3
capture() {  # tag seconds
  local end=$(( $(date +%s) + $2 ))
  while [ "$(date +%s)" -lt "$end" ]; do
    local t; t=$(date -u +%H:%M:%S.%N | cut -c1-12)
    cp "$azel" "$work/caps/$1-$t.dat" 2>/dev/null
    sleep 0.1
  done
}
capture rx 5
xdotool mousemove 752 415 click 1; sleep 2                                 # Tune: TX
capture tx 4
xdotool mousemove 752 415 click 1; sleep 2                                 # Tune again
xdotool mousemove 217 30 click 1; sleep 1; xdotool mousemove 238 310 click 1  # Mode > Echo
sleep 3
capture echo 3
kill $W; sleep 3; kill -9 $W 2>/dev/null; kill $X
# One file per second and state, named by the stamp in it; timing.txt: the
# first copy that held each stamp.
cd "$work/caps"
: > "$out/timing.txt"
prev=
for f in $(ls | sort -t- -k2); do
  h=$(md5sum < "$f")
  [ "$h" = "$prev" ] && continue
  prev=$h
  tag=${f%%-*}; stamp=$(head -c 8 "$f" | tr -d :)
  echo "stamp $(head -c 8 "$f") first seen at ${f#*-}" | sed 's/\.dat$//' >> "$out/timing.txt"
  [ -e "$out/$tag-$stamp.dat" ] || cp "$f" "$out/$tag-$stamp.dat"
done
cp "$HOME/.config/WSJT-X.ini" "$out/WSJT-X.ini.after"
rm -rf "$work"

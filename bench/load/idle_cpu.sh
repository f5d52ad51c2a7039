#!/bin/bash
# CPU time of the station while idle: the desktop program and its services
# (trackd, passd) left alone with the Moon, the EME panel and the sky plot
# live, over a fixed window after a warm-up, from /proc (user + system time);
# printed as CPU-seconds an hour (extrapolated) and as a share of one core.
# With -n, the stations window is open too with that many stations in the
# list (the list written into the program folder, the window opened with its
# menu key once the Moon is live). Builds are measured side by side,
# alternating, in one run; the medians and each run's figures are printed.
#
#   bench/load/idle_cpu.sh [-r RUNS] [-w WARMUP_S] [-s WINDOW_S] [-n STATIONS] NAME=PROGRAM_FOLDER ...
#   e.g. bench/load/idle_cpu.sh -s 300 main=/work/main/build/orvane this=build/orvane
#        bench/load/idle_cpu.sh -s 300 -n 5000 main=/work/main/build/orvane this=build/orvane
#
# Each run has its own network namespace (the services' ports collide with
# nothing else on the machine) and its own X server.
set -euo pipefail
runs=1 warmup=30 window=300 stations=0
while [[ ${1:-} == -* && ${1:-} != --one ]]; do
  case $1 in
    -r) runs=$2 ;;
    -w) warmup=$2 ;;
    -s) window=$2 ;;
    -n) stations=$2 ;;
    *) sed -n '2,15p' "$0" >&2; exit 2 ;;
  esac
  shift 2
done
(( $# > 0 )) || { sed -n '2,15p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# Clock ticks of user + system time of one process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# One run, inside the namespace: prints "orvane_s services_s" over the window.
if [[ ${1:-} == --one ]]; then
  folder=$2 warmup=$3 window=$4 stations=$5
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -ac 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 100); do [[ -s "$folder/display" ]] && break; sleep 0.05; done
  export DISPLAY=:$(head -1 "$folder/display")
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  QT_QPA_PLATFORM=xcb "$folder/orvane" >"$folder/orvane.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -qE '"Orvane [^"()]* \(-?[0-9][0-9.,]* -?[0-9][0-9.,]*\)"' && break
    kill -0 $pid 2>/dev/null || { echo "orvane ended early" >&2; cat "$folder/orvane.log" >&2; exit 1; }
    sleep 0.05
  done
  if (( stations > 0 )); then
    win=$(xdotool search --pid $pid --name '^Orvane ' | head -1)
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    # The menu key in either language (Spanish Ctrl+E, English Ctrl+Shift+E).
    xdotool key --window "$win" ctrl+shift+e
    sleep 1
    xwininfo -root -tree | grep -qiE '"(Estaciones EME|EME stations)' || xdotool key --window "$win" ctrl+e
    for _ in $(seq 100); do xwininfo -root -tree | grep -qiE '"(Estaciones EME|EME stations)' && break; sleep 0.1; done
    xwininfo -root -tree | grep -qiE '"(Estaciones EME|EME stations)' || { echo "the stations window did not open" >&2; exit 1; }
  fi
  sleep "$warmup"
  services=$(pgrep -x "trackd|passd" | tr "\n" " ")
  [[ -n $services ]] || { echo "no services under orvane" >&2; exit 1; }
  o0=$(ticks $pid) s0=0
  for s in $services; do s0=$((s0 + $(ticks $s))); done
  sleep "$window"
  o1=$(ticks $pid) s1=0
  for s in $services; do s1=$((s1 + $(ticks $s))); done
  hz=$(getconf CLK_TCK)
  awk -v o=$((o1 - o0)) -v s=$((s1 - s0)) -v hz=$hz 'BEGIN {printf "%.2f %.2f\n", o / hz, s / hz}'
  kill -TERM $pid
  wait $pid 2>/dev/null || true
  exit 0
fi

# The station list: calls and locators spread over the world.
write_stations() {
  python3 - "$1" "$2" <<'EOF'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w", newline="") as f:
    f.write("call,grid,min_el_deg,bands,notes\r\n")
    for i in range(n):
        lon, lat = chr(ord("A") + i % 18), chr(ord("C") + (i // 18) % 14)
        f.write(f"K{i}EME,{lon}{lat}{i % 10}{i // 10 % 10},,144 1296,\r\n")
EOF
}

declare -a names folders
for arg in "$@"; do
  names+=("${arg%%=*}")
  folders+=("$(cd "${arg#*=}" && pwd)")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A orvane services
for ((r = 1; r <= runs; ++r)); do
  for i in "${!names[@]}"; do
    copy=$work/${names[i]}-$r
    cp -a "${folders[i]}" "$copy"
    rm -f "$copy"/Config.txt "$copy"/*.log "$copy"/stations.csv
    (( stations > 0 )) && write_stations "$stations" "$copy/stations.csv"
    read -r o s < <(unshare -n -p -f --mount-proc bash -c \
      "ip link set lo up; '$here/idle_cpu.sh' --one '$copy' $warmup $window $stations")
    orvane[${names[i]}]+="$o "
    services[${names[i]}]+="$s "
    rm -rf "$copy" 2>/dev/null || { sleep 1; rm -rf "$copy" || true; }
  done
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for name in "${names[@]}"; do
  read -ra o <<<"${orvane[$name]}"
  read -ra s <<<"${services[$name]}"
  mo=$(median "${o[@]}") ms=$(median "${s[@]}")
  awk -v n="$name" -v o="$mo" -v s="$ms" -v w="$window" -v st="$stations" -v ol="${o[*]}" -v sl="${s[*]}" 'BEGIN {
    printf "%s: %s idle over %d s (median of runs; orvane %s, services %s CPU-s)\n", n,
      (st > 0 ? st " stations, window open" : "EME panel and sky plot"), w, ol, sl
    printf "  orvane %.1f + services %.1f = %.1f CPU-s an hour; orvane %.2f%% of a core\n",
      o * 3600 / w, s * 3600 / w, (o + s) * 3600 / w, 100 * o / w }'
done

#!/bin/bash
# Start to a live Moon: from starting the desktop program to its window's title
# showing the Moon's position ("Orvane <version> (<az> <el>)"), the program and
# its services starting from nothing (a fresh copy of the program folder each
# run, portable layout). Builds are measured side by side, alternating, in one
# run; the medians and each run's figure are printed.
#
#   bench/load/first_position.sh [-n RUNS] NAME=PROGRAM_FOLDER [NAME=PROGRAM_FOLDER ...]
#   e.g. bench/load/first_position.sh -n 9 main=/tmp/main/build/orvane this=build/orvane
#
# Each run has its own network namespace (the services' ports collide with
# nothing else on the machine) and its own X server, already up when the clock
# starts.
set -euo pipefail
runs=7
if [[ ${1:-} == -n ]]; then runs=$2; shift 2; fi
(( $# > 0 )) || { sed -n '2,11p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# One run, inside the namespace and the X server: prints milliseconds.
if [[ ${1:-} == --one ]]; then
  folder=$2
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 100); do [[ -s "$folder/display" ]] && break; sleep 0.05; done
  export DISPLAY=:$(head -1 "$folder/display")
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  start=$(date +%s%N)
  QT_QPA_PLATFORM=xcb "$folder/orvane" >"$folder/orvane.log" 2>&1 &
  pid=$!
  while :; do
    if xwininfo -root -tree 2>/dev/null | grep -qE '"Orvane [^"()]* \(-?[0-9][0-9.,]* -?[0-9][0-9.,]*\)"'; then
      echo $(( ($(date +%s%N) - start) / 1000000 ))
      break
    fi
    kill -0 $pid 2>/dev/null || { echo "orvane ended early" >&2; cat "$folder/orvane.log" >&2; exit 1; }
    (( ($(date +%s%N) - start) / 1000000 < 30000 )) || { echo "no live position within 30 s" >&2; exit 1; }
    sleep 0.005
  done
  kill -TERM $pid
  wait $pid 2>/dev/null || true
  exit 0
fi

declare -a names folders
for arg in "$@"; do
  names+=("${arg%%=*}")
  folders+=("$(cd "${arg#*=}" && pwd)")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A figures
for ((r = 1; r <= runs; ++r)); do
  for i in "${!names[@]}"; do
    copy=$work/${names[i]}-$r
    cp -a "${folders[i]}" "$copy"
    rm -f "$copy"/Config.txt "$copy"/*.log
    ms=$(unshare -n -p -f --mount-proc bash -c \
      "ip link set lo up; '$here/first_position.sh' --one '$copy'")
    figures[${names[i]}]+="$ms "
    rm -rf "$copy"
  done
done
for name in "${names[@]}"; do
  read -ra list <<<"${figures[$name]}"
  median=$(printf '%s\n' "${list[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
  echo "$name: median ${median} ms start to a live Moon in the title (runs: ${list[*]})"
done

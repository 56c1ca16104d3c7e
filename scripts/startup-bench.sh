#!/usr/bin/env bash
# Start-up of the calculator against two floors built by this project: a minimal Qt Widgets
# window with one line edit, and a plain window with the calculator's twelve fields as line
# edits in a form layout. Each is started under Xvfb with openbox, interleaved over ROUNDS
# rounds (default 12). Per start: the wall time until the window is visible, and one second
# later the CPU time the process has used (all its threads, from /proc/PID/task/*/schedstat)
# and its resident memory. Prints the medians and the ratios against both floors.
# The mouse pointer is parked in a corner: Xvfb starts it at the centre of the screen, where
# the calculator centres itself and the floors do not, and a window that opens under the
# pointer also loads the pointer's cursor and handles its entry.
#
# With --instructions, each program instead starts ROUNDS times (default 3) under callgrind,
# which counts the instructions it runs until a second after its window shows: a figure that
# the machine's other load does not move. Valgrind computes long double in double precision, so
# this mode builds the program on the MPFR backend, whose start-up is the same.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode=cpu
[ "${1:-}" = --instructions ] && mode=instructions
if [ $mode = instructions ]; then
  BUILD_DIR=${STARTUP_BUILD_DIR:-$ROOT_DIR/build-bench-mpfr}
  build_options=(-DNVCALC_EXTENDED_MPFR=ON)
  extra_packages=(libmpfr-dev pkg-config valgrind)
else
  BUILD_DIR=${STARTUP_BUILD_DIR:-$ROOT_DIR/build-bench}
  build_options=()
  extra_packages=()
fi
if [ -z "${NVCALC_IN_XVFB:-}" ]; then
  install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev "${extra_packages[@]}" xvfb xauth \
    xdotool openbox
  if [ -z "${STARTUP_BUILD_DIR:-}" ]; then
    configure_and_build -DNVCALC_BENCH=ON -DNVCALC_TESTS=OFF "${build_options[@]}"
  fi
  NVCALC_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

openbox >/dev/null 2>&1 &
trap 'kill $! 2>/dev/null || true' EXIT
sleep 1
xdotool mousemove 1023 767

work=$(mktemp -d)

# Waits until process $2, running program $1, shows a window; gives up after $3 seconds.
wait_visible() {
  local since=$SECONDS
  until xdotool search --onlyvisible --pid "$2" >/dev/null 2>&1; do
    if ! kill -0 "$2" 2>/dev/null || ((SECONDS - since > $3)); then
      echo "$1 showed no window" >&2
      exit 1
    fi
    sleep 0.002
  done
}

# Prints "wall-ms cpu-ms rss-kB" for one start of the program.
start_once() {
  local started visible pid cpu rss
  started=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  wait_visible "$1" "$pid" 20
  visible=$(date +%s%N)
  sleep 1
  cpu=$(cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1} END {printf "%.1f", ns / 1e6}')
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((visible - started) / 1000000)) $cpu $rss"
}

# Prints the millions of instructions one start of the program ran until a second after its
# window showed.
count_once() {
  local pid
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" >/dev/null 2>"$work/valgrind.log" &
  pid=$!
  wait_visible "$1" "$pid" 300
  sleep 1
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v p="==$pid==" '$1 == p && $2 == "Collected" {printf "%.2f\n", $4 / 1e6}' "$work/valgrind.log"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

programs=(calculator:src/ui/nvcalc twelve-fields:bench/plain_window minimal:bench/minimal_window)
if [ $mode = instructions ]; then
  measure=count_once
  rounds=${ROUNDS:-3}
else
  measure=start_once
  rounds=${ROUNDS:-12}
  for entry in "${programs[@]}"; do start_once "$BUILD_DIR/${entry#*:}" >/dev/null; done  # warm up
fi
for _ in $(seq "$rounds"); do
  for entry in "${programs[@]}"; do
    $measure "$BUILD_DIR/${entry#*:}" >>"$work/${entry%%:*}"
  done
done

if [ $mode = instructions ]; then
  echo "starts per program under callgrind: $rounds, interleaved"
  for entry in "${programs[@]}"; do
    median <"$work/${entry%%:*}" >"$work/${entry%%:*}.median"
    printf '%-14s %7s million instructions\n' "${entry%%:*}:" "$(cat "$work/${entry%%:*}.median")"
  done
  awk -v c="$(cat "$work/calculator.median")" -v p="$(cat "$work/twelve-fields.median")" \
    -v m="$(cat "$work/minimal.median")" 'BEGIN {
      printf "ratio:          %.3f against the twelve-field window, %.3f against the minimal one\n", c / p, c / m
    }'
  rm -rf "$work"
  exit 0
fi

echo "starts per program: $rounds, interleaved"
for entry in "${programs[@]}"; do
  name=${entry%%:*}
  read -r wall cpu rss <<<"$(for k in 1 2 3; do cut -d' ' -f$k "$work/$name" | median; done | xargs)"
  printf '%-14s %5s ms to a visible window, %6s ms CPU, %6s kB resident\n' "$name:" "$wall" "$cpu" "$rss"
  echo "$cpu $rss" >"$work/$name.median"
done
read -r cpu rss <"$work/calculator.median"
read -r plain_cpu plain_rss <"$work/twelve-fields.median"
read -r minimal_cpu minimal_rss <"$work/minimal.median"
awk -v c="$cpu" -v p="$plain_cpu" -v m="$minimal_cpu" -v r="$rss" -v pr="$plain_rss" \
  -v mr="$minimal_rss" 'BEGIN {
    printf "CPU ratio:      %.2f against the twelve-field window (goal: at most 1.1), %.2f against the minimal one\n", c / p, c / m
    printf "memory ratio:   %.2f against the twelve-field window, %.2f against the minimal one\n", r / pr, r / mr
  }'
rm -rf "$work"

#!/usr/bin/env bash
# Rows per second of nvcalc-batch over a generated payroll, against a floor that parses and
# rewrites the same CSV with the same library and computes nothing; and the peak resident memory
# of nvcalc-batch for ten thousand and for ten million rows, which must not grow with the rows.
#   bench/batch-throughput.sh BUILD_DIR [ROWS]
set -euo pipefail
build=${1:?usage: batch-throughput.sh BUILD_DIR [ROWS]}
rows=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {  # a payroll of $1 rows with all seven inputs, a name and a quoted department
  awk -v n="$1" 'BEGIN {
    print "Id,Name,Department,MonthlySalary,Eid,Performance,Leave,OverTime,Other,Gratuity"
    srand(7)
    for (i = 1; i <= n; i++)
      printf "%d,Employee %d,\"Sales, North\",%d,%d,%.2f,%d,0,%d,%d\n", i, i,
             20000 + int(rand() * 400000), int(rand() * 100000), rand() * 50000,
             int(rand() * 30000), int(rand() * 5000), (i % 10 == 0) * int(rand() * 2000000)
  }'
}

rate() {  # prints rows per second of the command "$@" over $work/payroll.csv
  local best=0
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" "$work/payroll.csv" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v b="$best" -v r="$rows" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN{print e-s}')" \
      'BEGIN { x = r / t; print (x > b ? x : b) }')
  done
  printf '%.0f' "$best"
}

generate "$rows" >"$work/payroll.csv"
calculator=$(rate "$build/src/batch/nvcalc-batch")
floor=$(rate "$build/bench/csv_passthrough")
echo "rows: $rows"
echo "nvcalc-batch:     $calculator rows/s"
echo "floor (no calc):  $floor rows/s"
awk -v c="$calculator" -v f="$floor" 'BEGIN { printf "ratio: %.2f (goal: at least 0.5)\n", c / f }'

for n in 10000 10000000; do
  generate "$n" | /usr/bin/time -f "%M" -o "$work/rss" "$build/src/batch/nvcalc-batch" >/dev/null
  echo "peak RSS for $n rows: $(cat "$work/rss") KiB"
done

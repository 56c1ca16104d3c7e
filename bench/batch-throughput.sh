#!/usr/bin/env bash
# Rows per second of nvcalc-batch over a generated payroll, against a floor that parses and
# rewrites the same CSV with the same library and computes nothing (in CPU time, so that a
# shared machine's other work counts less); and the peak resident memory
# of nvcalc-batch for ten thousand and for ten million rows, which must not grow with the rows.
# Then the same for workbooks: XLSX_ROWS (default 100,000) rows from .xlsx to .xlsx against a
# floor that reads and writes the same workbook with the same libraries, and the peak memory for
# ten thousand and a million rows. With WEB_SITE set, the page's whole payroll in headless
# Chromium over ROWS rows against the command (bench/payroll-browser.py).
#   bench/batch-throughput.sh BUILD_DIR [ROWS]     WEB_SITE=build-web/site bench/...
# BATCH_ARGS gives nvcalc-batch further options: BATCH_ARGS="--tax-year 2025-26".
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

# The seconds of CPU (user and system) one run of "$@" over $work/payroll.csv takes.
cpu_seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" "$work/payroll.csv" >/dev/null
  awk '{ print $1 + $2 }' "$work/time"
}

# Both programs in turn, ROUNDS times (default 7), each by its fastest run: on a shared machine
# other load only ever slows a run down, and taking turns exposes both to the same phases of it.
generate "$rows" >"$work/payroll.csv"
best_calculator=1e9
best_floor=1e9
for _ in $(seq "${ROUNDS:-7}"); do
  best_calculator=$(awk -v b="$best_calculator" -v t="$(cpu_seconds "$build/src/batch/nvcalc-batch" ${BATCH_ARGS:-})" \
    'BEGIN { print (t < b ? t : b) }')
  best_floor=$(awk -v b="$best_floor" -v t="$(cpu_seconds "$build/bench/csv_passthrough")" \
    'BEGIN { print (t < b ? t : b) }')
done
calculator=$(awk -v r="$rows" -v t="$best_calculator" 'BEGIN { printf "%.0f", r / t }')
floor=$(awk -v r="$rows" -v t="$best_floor" 'BEGIN { printf "%.0f", r / t }')
echo "rows: $rows (rows per second of CPU time, the best of ${ROUNDS:-7} runs each, taken in turn)"
echo "nvcalc-batch:     $calculator rows/s"
echo "floor (no calc):  $floor rows/s"
awk -v c="$calculator" -v f="$floor" 'BEGIN { printf "ratio: %.2f (goal: at least 0.5)\n", c / f }'

for n in 10000 ${BIG_ROWS:-10000000}; do
  generate "$n" | /usr/bin/time -f "%M" -o "$work/rss" "$build/src/batch/nvcalc-batch" ${BATCH_ARGS:-} >/dev/null
  echo "peak RSS for $n rows: $(cat "$work/rss") KiB"
done

# Workbooks. Their floor's run and the command's are timed the same way, each on its own output.
cpu_seconds_xlsx() {
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null
  awk '{ print $1 + $2 }' "$work/time"
}
xlsx_rows=${XLSX_ROWS:-100000}
generate "$xlsx_rows" >"$work/sheet.csv"
"$build/bench/xlsx_passthrough" "$work/sheet.csv" "$work/payroll.xlsx"
best_calculator=1e9
best_floor=1e9
for _ in $(seq "${ROUNDS:-7}"); do
  best_calculator=$(awk -v b="$best_calculator" -v t="$(cpu_seconds_xlsx "$build/src/batch/nvcalc-batch" ${BATCH_ARGS:-} \
    "$work/payroll.xlsx" -o "$work/out.xlsx")" 'BEGIN { print (t < b ? t : b) }')
  best_floor=$(awk -v b="$best_floor" -v t="$(cpu_seconds_xlsx "$build/bench/xlsx_passthrough" \
    "$work/payroll.xlsx" "$work/floor.xlsx")" 'BEGIN { print (t < b ? t : b) }')
done
calculator=$(awk -v r="$xlsx_rows" -v t="$best_calculator" 'BEGIN { printf "%.0f", r / t }')
floor=$(awk -v r="$xlsx_rows" -v t="$best_floor" 'BEGIN { printf "%.0f", r / t }')
echo "workbook rows: $xlsx_rows, .xlsx in and out"
echo "nvcalc-batch:     $calculator rows/s"
echo "floor (no calc):  $floor rows/s"
awk -v c="$calculator" -v f="$floor" 'BEGIN { printf "ratio: %.2f\n", c / f }'
for n in 10000 1000000; do
  generate "$n" >"$work/sheet.csv"
  "$build/bench/xlsx_passthrough" "$work/sheet.csv" "$work/rss.xlsx"
  /usr/bin/time -f "%M" -o "$work/rss" "$build/src/batch/nvcalc-batch" ${BATCH_ARGS:-} "$work/rss.xlsx" \
    -o "$work/out.xlsx"
  echo "peak RSS for a workbook of $n rows, to .xlsx: $(cat "$work/rss") KiB"
  /usr/bin/time -f "%M" -o "$work/rss" "$build/src/batch/nvcalc-batch" ${BATCH_ARGS:-} "$work/rss.xlsx" >/dev/null
  echo "peak RSS for a workbook of $n rows, to CSV: $(cat "$work/rss") KiB"
done

# The page's "Whole payroll" in headless Chromium over the same CSV as the first part, against
# the command on the same file, where WEB_SITE names the page's folder (build-web/site).
if [ -n "${WEB_SITE:-}" ]; then
  generate "$rows" >"$work/payroll.csv"
  /usr/bin/python3 "$(dirname "$0")/payroll-browser.py" "$WEB_SITE" "$build/src/batch/nvcalc-batch" \
    "$work/payroll.csv"
fi

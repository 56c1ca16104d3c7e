#!/bin/sh
# The calculator's command line: help and version without a display, an unknown year or option
# refused with exit status 2 before any window opens.
#   command-line.sh NVCALC
program=$1
status=0
expect() {
  what=$1 code=$2 text=$3
  shift 3
  output=$("$@" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ]; then
    echo "$what: exit status $got, not $code"
    status=1
  fi
  case $output in
    *"$text"*) ;;
    *) echo "$what: no \"$text\" in:"; echo "$output"; status=1 ;;
  esac
}
expect "help" 0 "--tax-year YEAR" env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help
expect "version" 0 "nvcalc " env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version
expect "unknown year" 2 \
  "nvcalc: no schedule for tax year 2030-31; this program holds 2013-14 to 2026-27" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --tax-year 2031
expect "unknown option" 2 "nvcalc: unknown option --tax-years" \
  env QT_QPA_PLATFORM=offscreen "$program" --tax-years 2025
# refused before the toolkit looks for a display: its first line is the program's own
first=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --foo 2>&1 | head -n 1)
[ "$first" = "nvcalc: unknown option --foo" ] || { echo "no display: first line '$first'"; status=1; }
[ "$status" -eq 0 ] && echo "5 passed, 0 failed"
exit "$status"

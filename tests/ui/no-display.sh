#!/bin/sh
# The calculator started where no display can be opened says so plainly and fails; it must not
# abort. Each way: no display named, a display that does not answer, an unknown platform.
#   no-display.sh NVCALC
program=$1
status=0
check() {
  what=$1
  shift
  output=$("$@" "$program" 2>&1)
  code=$?
  if [ "$code" -ne 1 ]; then
    echo "$what: exit status $code, not 1"
    status=1
  fi
  case $output in
    *"no display could be opened"*"xvfb-run"*) ;;
    *) echo "$what: no plain message:"; echo "$output"; status=1 ;;
  esac
}
check "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
check "a display that does not answer" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:1097
check "an unknown platform" env QT_QPA_PLATFORM=nonesuch
[ "$status" -eq 0 ] && echo "3 passed, 0 failed"
exit "$status"

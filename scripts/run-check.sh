#!/usr/bin/env bash
# Proves the README's first command where nothing is installed: copies the source into a fresh
# minimal Debian 12 root and runs `bash scripts/run.sh` there as root, with a clean environment
# and no display; passes only if the PNG it announces is there and is the window. Needs root
# (chroot, mounting /proc) and Debian's package archive.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fresh_root run-root --source
fresh=$FRESH

started=$(date +%s)
run_in_fresh_root run.sh run.log
log="$ROOT_DIR/build-fresh/run.log"
took=$(($(date +%s) - started))
tail -n 3 "$log"
shot=$(tail -n 1 "$log" | sed -n 's/^The calculator.s window.*: //p')
[ -n "$shot" ] || { echo "scripts/run.sh announced no screenshot"; exit 1; }

# The PNG's header: the signature, then IHDR with the width and height as 32-bit big-endian.
png="$fresh$shot"
[ -s "$png" ] || { echo "no file at $shot"; exit 1; }
header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
width=$((16#${header:32:8}))
height=$((16#${header:40:8}))
[ "${header:0:16}" = 89504e470d0a1a0a ] || { echo "$shot is no PNG"; exit 1; }
[ "$width" -eq 444 ] && [ "$height" -eq 470 ] ||
  { echo "$shot is ${width}x${height}, not the 444x470 window"; exit 1; }
# A window of captions, fields and figures does not compress to a few hundred bytes.
[ "$(stat -c %s "$png")" -gt 8000 ] || { echo "$shot is nearly blank"; exit 1; }
echo "scripts/run.sh on a fresh Debian 12: the window's PNG after $took s"

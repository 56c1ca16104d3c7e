#!/usr/bin/env bash
# Proves the page's build script where nothing is installed: copies the source into a fresh
# minimal Debian 12 root, runs `bash scripts/web.sh` there as root with a clean environment, and
# runs the browser tests in headless Chromium against the page it built. Needs root (chroot,
# mounting /proc) and Debian's package archive.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fresh_root web-root --source
fresh=$FRESH

started=$(date +%s)
run_in_fresh_root web.sh web.log
echo "scripts/web.sh on a fresh Debian 12: $(tail -n 1 "$ROOT_DIR/build-fresh/web.log")," \
  "after $(($(date +%s) - started)) s"
install_missing "${WEB_TEST_PACKAGES[@]}"
/usr/bin/python3 "$ROOT_DIR/tests/web/page_test.py" "$fresh/root/nvcalc/build-web/site"

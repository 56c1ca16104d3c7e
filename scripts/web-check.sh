#!/usr/bin/env bash
# Proves the page's build script where nothing is installed: copies the source into a fresh
# minimal Debian 12 root, runs `bash scripts/web.sh` there as root with a clean environment, and
# runs the browser tests in headless Chromium against the page it built. Needs root (chroot,
# mounting /proc) and Debian's package archive.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fresh_root web-root --source
fresh=$FRESH
# The WebAssembly libraries are the ones this machine built from the same script, where there
# are any (the test command's browser stage): the fresh root then proves the page's own set-up,
# its packages and its build, without compiling them a second time.
if [ -f "$WEB_DEPS_DIR/prefix/lib/libmpfr.a" ] && [ -f "$WEB_DEPS_DIR/prefix/lib/libxlsxwriter.a" ]; then
  as_root mkdir -p "$fresh/root/nvcalc/build-web-deps"
  as_root cp -a "$WEB_DEPS_DIR/prefix" "$fresh/root/nvcalc/build-web-deps/"
  echo "with the WebAssembly libraries built here"
fi

started=$(date +%s)
run_in_fresh_root web.sh web.log
echo "scripts/web.sh on a fresh Debian 12: $(tail -n 1 "$ROOT_DIR/build-fresh/web.log")," \
  "after $(($(date +%s) - started)) s"
install_missing "${WEB_TEST_PACKAGES[@]}"
/usr/bin/python3 "$ROOT_DIR/tests/web/page_test.py" "$fresh/root/nvcalc/build-web/site"

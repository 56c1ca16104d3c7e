#!/usr/bin/env bash
# Builds the browser page into build-web/site: the core compiled to WebAssembly by Debian's
# emscripten, with GNU MPFR (and GMP's mini-gmp) built from Debian's source packages, since a
# WebAssembly long double is not the x87 format. With --serve it then serves the folder on
# 127.0.0.1 and prints the address (PORT, default 8080).
#   bash scripts/web.sh            bash scripts/web.sh --serve
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${WEB_PACKAGES[@]}"
build_web_dependencies
web_environment
build_preset web nvcalc_site
SITE="$(preset_dir web)/site"
echo "The page is in $SITE ($(du -sk "$SITE" | cut -f1) KiB)"

if [ "${1:-}" = "--serve" ]; then
  exec python3 "$ROOT_DIR/scripts/serve.py" "$SITE" "${PORT:-8080}"
fi

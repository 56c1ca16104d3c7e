#!/usr/bin/env bash
# Builds the libxlsxwriter that nvcalc-batch links (see build_xlsxwriter in common.sh), for a
# build by hand; the set-up scripts call it themselves.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}"
build_xlsxwriter
echo "libxlsxwriter: $XLSXWRITER_DIR"

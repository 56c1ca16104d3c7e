#!/usr/bin/env bash
# Builds the Debian package of the calculator (CPack, dependencies from dpkg-shlibdeps) and
# prints where it is. Install it with: sudo apt-get install ./nvcalc_*.deb
# NVCALC_PACKAGE_FROM=DIR packs a tree already built with the calculator and nvcalc-batch (the
# release preset's, as the test command does) instead of building the package preset.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${BUILD_PACKAGES[@]}" dpkg-dev file
if [ -n "${NVCALC_PACKAGE_FROM:-}" ]; then
  BUILD_DIR=$NVCALC_PACKAGE_FROM
else
  build_xlsxwriter
  BUILD_DIR=$(preset_dir package)
  build_preset package
fi
rm -f "$BUILD_DIR"/nvcalc_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/nvcalc_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "Package: $deb"

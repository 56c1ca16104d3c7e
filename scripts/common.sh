# Shared by the set-up scripts: root check, installing missing Debian packages, configuring.
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=$ROOT_DIR/build  # the release and app presets build here

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given Debian packages that are not installed yet.
install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# What the calculator needs to build and show its window; the Windows font stand-ins keep its
# layout at the designed coordinates.
RUN_PACKAGES=(g++ cmake make libfmt-dev libtomlplusplus-dev qt6-base-dev qt6-qpa-plugins libgl-dev
  fonts-dejavu-core fonts-wine)
BUILD_PACKAGES=("${RUN_PACKAGES[@]}" libcsv-dev libcli11-dev help2man libzip-dev libexpat1-dev libminizip-dev
  zlib1g-dev pkg-config)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev pkg-config
  clang libclang-rt-14-dev desktop-file-utils appstream locales python3-openpyxl)

# What the browser page needs to build, and its tests to run in node and headless Chromium.
WEB_PACKAGES=(emscripten cmake make libfmt-dev libtomlplusplus-dev googletest nodejs xz-utils bzip2
  python3)
WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium)
WEB_DEPS_DIR="$ROOT_DIR/build-web-deps"

# axe-core from the npm registry, for the page's accessibility tests, into $1/node_modules.
install_axe() {
  local dir=$1
  [ -f "$dir/node_modules/axe-core/axe.min.js" ] && return 0
  command -v npm >/dev/null || install_missing npm
  mkdir -p "$dir"
  (cd "$dir" && again npm install --no-audit --no-fund --silent axe-core@4)
}

# Debian's emscripten finds its JavaScript modules only through NODE_PATH.
web_environment() { export NODE_PATH=/usr/share/nodejs; }

# What the page's WebAssembly links, built from Debian's source packages into
# $WEB_DEPS_DIR/prefix, once: GNU MPFR, and the batch's libraries; and the headers of {fmt} and
# toml++ (header-only libraries) where the cross build finds nothing else.
build_web_dependencies() {
  mkdir -p "$WEB_DEPS_DIR/fmt-include"
  ln -sfn /usr/include/fmt "$WEB_DEPS_DIR/fmt-include/fmt"
  ln -sfn /usr/include/toml++ "$WEB_DEPS_DIR/fmt-include/toml++"
  # MPFR and the batch's libraries are built side by side: most of either is a configure
  # script, which keeps one core busy at most. The source archives are enabled first, once.
  web_mpfr_built && [ -f "$WEB_DEPS_DIR/prefix/lib/libxlsxwriter.a" ] && return 0
  enable_source_packages
  local mpfr=0 batch=0
  build_web_mpfr &
  local building=$!
  build_web_batch_dependencies || batch=$?
  wait "$building" || mpfr=$?
  [ "$mpfr" -eq 0 ] && [ "$batch" -eq 0 ]
}

# GNU MPFR with GMP's mini-gmp inside, its limbs of 64 bits: a 64-bit extended significand is
# then one limb, for which MPFR has fast paths; with wasm32's 32-bit long it took two, and
# division went through mini-gmp's general one, several times slower. The installed mini-gmp.h
# carries the limb type to every file that includes mpfr.h.
MINI_GMP_LIMB="long long"
web_mpfr_built() {
  grep -qs "define MINI_GMP_LIMB_TYPE $MINI_GMP_LIMB\$" "$WEB_DEPS_DIR/prefix/include/mini-gmp.h" &&
    [ -f "$WEB_DEPS_DIR/prefix/lib/libmpfr.a" ]
}
build_web_mpfr() {
  web_mpfr_built && return 0
  enable_source_packages
  local src="$WEB_DEPS_DIR/src"
  rm -rf "$src" && mkdir -p "$src"
  (cd "$src" && again fetch_source mpfr4 && again fetch_source gmp)
  tar -C "$src" -xf "$src"/gmp_*.orig.tar.xz
  tar -C "$src" -xf "$src"/mpfr4_*.orig.tar.xz
  sed -i "s/^#define MINI_GMP_LIMB_TYPE long\$/#define MINI_GMP_LIMB_TYPE $MINI_GMP_LIMB/" \
    "$src"/gmp-*/mini-gmp/mini-gmp.h
  grep -q "define MINI_GMP_LIMB_TYPE $MINI_GMP_LIMB\$" "$src"/gmp-*/mini-gmp/mini-gmp.h ||
    { echo "mini-gmp.h does not name its limb type as expected"; return 1; }
  web_environment
  echo "Building GNU MPFR for WebAssembly (about 2.5 minutes)"
  (
    cd "$src"/mpfr-*/
    emconfigure ./configure --host=none --prefix="$WEB_DEPS_DIR/prefix" --disable-shared \
      --enable-static --with-mini-gmp="$(echo "$src"/gmp-*/mini-gmp)" CFLAGS=-O2 >"$src/configure.log" 2>&1 &&
      emmake make -j"$(nproc)" -C src >"$src/make.log" 2>&1 &&
      emmake make -C src install >>"$src/make.log" 2>&1
  ) || { tail -n 30 "$src"/*.log; return 1; }
}

# The Debian source package $1's files in the current folder. Where the newest version's files
# are not (yet) on the mirror, an earlier version that apt still lists is taken instead: only its
# upstream tarball is used.
fetch_source() {
  local pkg=$1 version
  apt-get source --download-only -qq "$pkg" >/dev/null 2>&1 && return 0
  for version in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -ruV); do
    apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>&1 && return 0
  done
  echo "cannot download the source package $pkg" >&2
  return 1
}

# What the batch library links, built for WebAssembly from Debian's source packages into
# $WEB_DEPS_DIR/prefix, once: libcsv, zlib, expat, libzip, and libxlsxwriter with its own
# minizip and exact doubles.
build_web_batch_dependencies() {
  local prefix="$WEB_DEPS_DIR/prefix"
  [ -f "$prefix/lib/libxlsxwriter.a" ] && return 0
  enable_source_packages
  web_environment
  local src="$WEB_DEPS_DIR/batch-src" pkg
  rm -rf "$src" && mkdir -p "$src"
  for pkg in libcsv zlib expat libzip libxlsxwriter; do
    (cd "$src" && again fetch_source "$pkg")
  done
  for archive in "$src"/*.orig.tar.*; do tar -C "$src" -xf "$archive"; done
  echo "Building libcsv, zlib, expat, libzip and libxlsxwriter for WebAssembly (about 2 minutes)"
  local cmake_web=(emcmake cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
  # every step chained by &&: inside a ( ... ) || handler, set -e would not stop at a failure
  (
    cd "$src"/libcsv-*/ && emcc -O2 -c libcsv.c -o libcsv.o && emar rcs libcsv.a libcsv.o &&
      mkdir -p "$prefix/lib" "$prefix/include" &&
      cp libcsv.a "$prefix/lib/" && cp csv.h "$prefix/include/" &&
      cd "$src"/zlib-*/ && emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j"$(nproc)" libz.a && emmake make install &&
      "${cmake_web[@]}" -S "$(echo "$src"/libexpat-*/expat)" -B "$src/expat-build" \
        -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
        -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF &&
      cmake --build "$src/expat-build" -j"$(nproc)" && cmake --install "$src/expat-build" &&
      # CMake's type size checks read wasm objects wrongly: the sizes are given
      "${cmake_web[@]}" -S "$(echo "$src"/libzip-*/)" -B "$src/libzip-build" \
        -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF &&
      cmake --build "$src/libzip-build" -j"$(nproc)" && cmake --install "$src/libzip-build" &&
      "${cmake_web[@]}" -S "$(echo "$src"/libxlsxwriter-*/)" -B "$src/xlsxwriter-build" \
        -DUSE_DTOA_LIBRARY=ON -DUSE_SYSTEM_MINIZIP=OFF -DUSE_NO_MD5=ON \
        -DCMAKE_C_FLAGS="-fmacro-prefix-map=$(echo "$src"/libxlsxwriter-*)=libxlsxwriter" &&
      cmake --build "$src/xlsxwriter-build" -j"$(nproc)" && cmake --install "$src/xlsxwriter-build"
  ) >"$src/build.log" 2>&1 || { tail -n 40 "$src/build.log"; return 1; }
}

# libxlsxwriter as Debian ships it writes every number to 16 significant digits, which loses the
# last bits of a double. It is built from Debian's own source with the library's exact double
# conversion (USE_DTOA_LIBRARY) as a static library in $XLSXWRITER_DIR, once. Its error lines
# name its source files from the library's own folder, not from the folder it was built in.
XLSXWRITER_DIR="$ROOT_DIR/build-deps/xlsxwriter"
build_xlsxwriter() {
  [ -f "$XLSXWRITER_DIR/lib/libxlsxwriter.a" ] && return 0
  enable_source_packages
  local src="$ROOT_DIR/build-deps/xlsxwriter-src"
  rm -rf "$src" && mkdir -p "$src"
  (cd "$src" && again apt-get source --download-only -qq libxlsxwriter)
  tar -C "$src" -xzf "$src"/libxlsxwriter_*.orig.tar.gz
  echo "Building libxlsxwriter with exact doubles"
  (
    cmake -S "$(echo "$src"/libxlsxwriter-*/)" -B "$src/build" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DUSE_DTOA_LIBRARY=ON -DUSE_SYSTEM_MINIZIP=ON -DUSE_NO_MD5=ON \
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_PREFIX="$XLSXWRITER_DIR" \
      -DCMAKE_C_FLAGS="-fmacro-prefix-map=$(echo "$src"/libxlsxwriter-*)=libxlsxwriter" &&
      cmake --build "$src/build" -j"$(nproc)" && cmake --install "$src/build"
  ) >"$src/build.log" 2>&1 || { tail -n 30 "$src/build.log"; return 1; }
}

# apt-get source needs deb-src entries: the same archives as the deb ones.
enable_source_packages() {
  apt-cache showsrc mpfr4 2>/dev/null | grep -q '^Package:' && return 0
  local list=/etc/apt/sources.list.d/nvcalc-sources lines="" file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && [ "$file" != "$list.list" ] || continue
    lines+=$(sed -n 's/^deb /deb-src /p' "$file")$'\n'
  done
  printf '%s' "$lines" | as_root tee "$list.list" >/dev/null
  lines=""
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list.sources" ] || continue
    lines+=$(sed 's/^Types: deb$/Types: deb-src/' "$file")$'\n\n'
  done
  printf '%s' "$lines" | as_root tee "$list.sources" >/dev/null
  as_root apt-get update -qq
}

# Locales whose separators the tests read, among them character sets other than UTF-8.
TEST_LOCALES=(fr_FR:ISO-8859-1:fr_FR.ISO-8859-1 ru_RU:KOI8-R:ru_RU.KOI8-R de_DE:UTF-8:de_DE.UTF-8
  en_US:UTF-8:en_US.UTF-8)

generate_test_locales() {
  local entry source charset name
  for entry in "${TEST_LOCALES[@]}"; do
    IFS=: read -r source charset name <<<"$entry"
    # locale -a lists them without the hyphens of the character set's name
    locale -a 2>/dev/null | grep -qix "$(echo "$name" | tr -d '-')" && continue
    as_root localedef -i "$source" -f "$charset" "$name" || echo "could not generate $name"
  done
}

# Configures one of CMakePresets.json's builds and builds it (or the given targets).
#   build_preset NAME [TARGET...]
build_preset() {
  local name=$1
  shift
  cmake --preset "$name" -S "$ROOT_DIR" >/dev/null
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$(preset_dir "$name")" -j"$(nproc)" "${targets[@]}"
}

# Where a preset builds.
preset_dir() {
  case $1 in
    release | app) echo "$ROOT_DIR/build" ;;
    web) echo "$ROOT_DIR/build-web" ;;
    *) echo "$ROOT_DIR/build-$1" ;;
  esac
}

# Downloads get one more try after a pause: a passing network fault is no finding.
again() { "$@" || { sleep 10; "$@"; }; }

# A pristine minimal Debian 12 root at $1, unpacked anew on every call from a tarball of a
# debootstrapped one, which is made once; nothing a previous check installed is in it.
FRESH_TARBALL="$ROOT_DIR/build-fresh/debian12-minbase.tar"
fresh_debian_root() {
  local root=$1
  fresh_tarball
  as_root rm -rf "$root"
  as_root mkdir -p "$root"
  as_root tar -C "$root" -xf "$FRESH_TARBALL"
  as_root cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# The tarball fresh roots are unpacked from, debootstrapped once.
fresh_tarball() {
  install_missing debootstrap
  if [ ! -s "$FRESH_TARBALL" ]; then
    local made="$ROOT_DIR/build-fresh/debootstrap"
    mkdir -p "$ROOT_DIR/build-fresh"
    make_root() { as_root rm -rf "$made" && as_root debootstrap --variant=minbase bookworm "$made"; }
    again make_root >"$ROOT_DIR/build-fresh/debootstrap.log" 2>&1 ||
      { tail -n 20 "$ROOT_DIR/build-fresh/debootstrap.log"; return 1; }
    as_root tar -C "$made" -cf "$FRESH_TARBALL.part" . && as_root mv "$FRESH_TARBALL.part" "$FRESH_TARBALL"
    as_root rm -rf "$made"
  fi
}

# A fresh root at build-fresh/NAME with /proc mounted until the calling script exits; FRESH
# holds its path. With --source, the project's source (without builds) is in /root/nvcalc.
#   fresh_root NAME [--source]
fresh_root() {
  FRESH="$ROOT_DIR/build-fresh/$1"
  fresh_debian_root "$FRESH"
  if [ "${2:-}" = --source ]; then
    as_root mkdir -p "$FRESH/root/nvcalc"
    tar -C "$ROOT_DIR" --exclude='./build*' --exclude='./.git' -cf - . |
      as_root tar -C "$FRESH/root/nvcalc" -xf -
  fi
  as_root mount -t proc proc "$FRESH/proc"
  trap 'as_root umount "$FRESH/proc"' EXIT
}

# Runs one of the project's scripts as root in the fresh root FRESH (made with --source), its
# output in build-fresh/LOG; when it fails, shows the end of the log and fails.
#   run_in_fresh_root SCRIPT LOG
run_in_fresh_root() {
  local log="$ROOT_DIR/build-fresh/$2"
  in_root "$FRESH" bash "/root/nvcalc/scripts/$1" >"$log" 2>&1 && return 0
  tail -n 40 "$log"
  echo "scripts/$1 failed on the fresh system"
  return 1
}

# Runs a command as root in a fresh root, with a clean environment: nothing of this shell's.
#   in_root ROOT COMMAND...
in_root() {
  local root=$1
  shift
  as_root chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive "$@"
}

configure_and_build() {
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

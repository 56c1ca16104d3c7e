# Shared by the set-up scripts: root check, installing missing Debian packages, configuring.
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT_DIR/build}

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

BUILD_PACKAGES=(g++ cmake make qt6-base-dev libgl-dev fonts-dejavu-core libcsv-dev)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev pkg-config
  clang libclang-rt-14-dev desktop-file-utils appstream locales)

# Locales whose separators the tests read, among them character sets other than UTF-8.
TEST_LOCALES=(fr_FR:ISO-8859-1:fr_FR.ISO-8859-1 ru_RU:KOI8-R:ru_RU.KOI8-R de_DE:UTF-8:de_DE.UTF-8)

generate_test_locales() {
  local entry source charset name
  for entry in "${TEST_LOCALES[@]}"; do
    IFS=: read -r source charset name <<<"$entry"
    # locale -a lists them without the hyphens of the character set's name
    locale -a 2>/dev/null | grep -qix "$(echo "$name" | tr -d '-')" && continue
    as_root localedef -i "$source" -f "$charset" "$name" || echo "could not generate $name"
  done
}

configure_and_build() {
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

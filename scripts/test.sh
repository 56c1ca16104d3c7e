#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, each build by its preset in
# CMakePresets.json:
#   1. the whole suite on the default build (release: native x87 extended precision);
#   2. the whole suite again on the GNU MPFR backend, built with a 64-bit long double, where the
#      build must choose MPFR by itself (mpfr); the core's tests there compare MPFR with the x87;
#   3. both backends over the same generated cases, which must agree to the bit;
#   4. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, built by clang with
#      the libFuzzer targets (asan);
#   5. each fuzz target of that build, a fixed number of inputs from a fixed seed over the
#      repository's corpus;
#   6. the core's tests compiled to WebAssembly and run by node (web);
#   7. side by side: the WebAssembly build's figures against the native build's, the browser
#      page in headless Chromium, its whole payrolls against nvcalc-batch's output; and each on
#      a fresh debootstrapped Debian 12 of its own, the first set-up command, scripts/run.sh;
#      the Debian package (packed from the release build), installed, where it must start; and
#      the page's build script, scripts/web.sh (with the WebAssembly libraries built in step 6),
#      its page in Chromium.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Each stage's elapsed seconds are printed as it ends, and all of them in a table at the end,
# whether the run passes or stops at a failure.
STAGE_NAMES=()
STAGE_SECONDS=()
stage_name=""
stage_started=$SECONDS
end_stage() {
  [ -n "$stage_name" ] || return 0
  local took=$((SECONDS - stage_started))
  STAGE_NAMES+=("$stage_name")
  STAGE_SECONDS+=("$took")
  printf '=== %s: %d s\n' "$stage_name" "$took"
  stage_name=""
}
stage() {
  end_stage
  stage_name="$*"
  stage_started=$SECONDS
  printf '\n=== %s\n' "$*"
}
stage_table() {
  local status=$? i
  [ "$status" -eq 0 ] || stage_name="${stage_name:+$stage_name (failed)}"
  end_stage
  printf '\n%-70s %6s\n' "Stage" "s"
  for i in "${!STAGE_NAMES[@]}"; do
    printf '%-70s %6d\n' "${STAGE_NAMES[$i]}" "${STAGE_SECONDS[$i]}"
  done
  printf '%-70s %6d\n' "Whole run" "$SECONDS"
  # a stage that stopped the run leaves nothing running beside it
  local running
  running=$(jobs -p)
  [ -z "$running" ] || kill $running 2>/dev/null || true
}
trap stage_table EXIT

SECONDS=0
stage "Set-up: packages, libxlsxwriter, locales"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_xlsxwriter
generate_test_locales
export QT_QPA_PLATFORM=offscreen
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$(nproc)

# Every build and its tests is a workflow preset of CMakePresets.json: configure, build, test.
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
workflow() { (cd "$ROOT_DIR" && cmake --workflow --preset "$1"); }

stage "Default build"
workflow release

stage "GNU MPFR backend, with a 64-bit long double"
workflow mpfr
grep -q "^NVCALC_EXTENDED_MPFR:BOOL=ON" "$(preset_dir mpfr)/CMakeCache.txt" ||
  { echo "a 64-bit long double did not choose the MPFR backend"; exit 1; }

stage "Both backends over the same generated cases"
native="$(preset_dir release)/figures-native.txt"
"$(preset_dir release)/tests/differential/figures_dump" >"$native"
"$(preset_dir mpfr)/tests/differential/figures_dump" >"$(preset_dir mpfr)/figures-mpfr.txt"
if ! cmp -s "$native" "$(preset_dir mpfr)/figures-mpfr.txt"; then
  echo "The backends disagree:"
  diff "$native" "$(preset_dir mpfr)/figures-mpfr.txt" | head -n 20
  exit 1
fi
echo "identical: $(wc -l <"$native") cases"

stage "Whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers built"
workflow asan

stage "Fuzzing under AddressSanitizer and UndefinedBehaviorSanitizer"
# Reproducible: each target runs a fixed number of inputs from its own fixed seed over the corpus
# kept in the repository, new inputs going to a folder emptied first; the same run finds the
# same faults on any machine. Longer exploration from random seeds: scripts/fuzz-explore.sh.
FUZZ_DIR=$(preset_dir asan)
declare -A FUZZ_SEED=([read]=1101 [typing]=1102 [format]=1103 [csv]=1104 [xlsx]=1105
  [schedule]=1106)
declare -A FUZZ_RUNS=([read]=4000000 [typing]=100000 [format]=2000000 [csv]=70000 [xlsx]=30000
  [schedule]=300000)
# One target's reproducible run; its report is printed, and its exit status kept, as it ends.
fuzz_target() {
  local target=$1 corpus="$FUZZ_DIR/corpus/$1" log="$FUZZ_DIR/$1.log" status=0 started=$SECONDS
  rm -rf "$corpus" && mkdir -p "$corpus"
  local runs=$((FUZZ_RUNS[$target] * ${FUZZ_SCALE:-1}))
  "$FUZZ_DIR/fuzz/${target}_fuzzer" -seed="${FUZZ_SEED[$target]}" -runs="$runs" \
    -artifact_prefix="$FUZZ_DIR/$target-" "$corpus" "$ROOT_DIR/fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  echo "fuzzing $target: $runs inputs from seed ${FUZZ_SEED[$target]}, $((SECONDS - started)) s"
  grep -E "^Done|ERROR|SUMMARY|check failed|runtime error" "$log" || true
  echo "$status" >"$FUZZ_DIR/$target.status"
}
# Each fuzzer is one process on one core: one per core, the longest first, the next starting as
# soon as any ends.
fuzzing=()
for target in read format csv xlsx schedule typing; do
  if [ "${#fuzzing[@]}" -ge "$(nproc)" ]; then
    wait -n -p ended "${fuzzing[@]}" || true
    for i in "${!fuzzing[@]}"; do [ "${fuzzing[$i]}" != "$ended" ] || unset "fuzzing[$i]"; done
  fi
  fuzz_target "$target" &
  fuzzing+=($!)
done
wait "${fuzzing[@]}"
for target in read typing format csv xlsx schedule; do
  status=$(cat "$FUZZ_DIR/$target.status")
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$FUZZ_DIR/$target.log"
    echo "the $target fuzzer found a fault (exit $status); the input is in $FUZZ_DIR"
    exit 1
  fi
done
echo "fuzzing found nothing"

# Runs the named functions side by side, each one's output into LOGS/NAME.log; shows each log as
# its function ends, in the order given, and fails if any failed.
#   side_by_side LOGS NAME...
side_by_side() {
  local logs=$1 name status=0
  shift
  mkdir -p "$logs"
  local -A pid
  for name in "$@"; do
    "$name" >"$logs/$name.log" 2>&1 &
    pid[$name]=$!
  done
  for name in "$@"; do
    if wait "${pid[$name]}"; then echo "--- $name"; else status=1; echo "--- $name: FAILED"; fi
    cat "$logs/$name.log"
  done
  return "$status"
}

stage "The browser page: the core in WebAssembly"
install_missing "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
build_web_dependencies
web_environment
workflow web
install_axe "$(preset_dir web)/axe"

stage "Side by side: the page in headless Chromium, and three fresh Debian 12 roots"
# Each is mostly one process waiting on another (node, a browser and its driver) or on packages
# being installed, each fresh root a Debian 12 of its own.
webassembly_figures_as_native() {
  node --no-experimental-fetch "$(preset_dir web)/tests/differential/figures_dump.js" |
    cmp -s - "$native" || { echo "the WebAssembly build computes other figures"; return 1; }
  echo "WebAssembly and native figures identical: $(wc -l <"$native") cases"
}
page_tests() { /usr/bin/python3 "$ROOT_DIR/tests/web/page_test.py" "$(preset_dir web)/site"; }
product_tests() {
  /usr/bin/python3 "$ROOT_DIR/tests/web/product_test.py" "$(preset_dir web)/site" \
    "$(preset_dir web)/axe/node_modules/axe-core/axe.min.js"
}
payroll_tests() {
  /usr/bin/python3 "$ROOT_DIR/tests/web/payroll_test.py" "$(preset_dir web)/site" \
    "$(preset_dir release)/src/batch/nvcalc-batch" "$ROOT_DIR/tests/batch/fixtures"
}
fresh_tarball
install_missing dpkg-dev file
# the first set-up command
run_sh_on_a_fresh_root() { bash "$ROOT_DIR/scripts/run-check.sh"; }
# packed from the release build, which installs exactly what the package preset's does
package_on_a_fresh_root() {
  NVCALC_PACKAGE_FROM=$(preset_dir release) bash "$ROOT_DIR/scripts/package-check.sh"
}
# the page's build script, with the WebAssembly libraries built above
web_sh_on_a_fresh_root() { bash "$ROOT_DIR/scripts/web-check.sh"; }
side_by_side "$ROOT_DIR/build-fresh/logs" run_sh_on_a_fresh_root web_sh_on_a_fresh_root \
  package_on_a_fresh_root webassembly_figures_as_native page_tests product_tests payroll_tests

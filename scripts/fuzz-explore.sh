#!/usr/bin/env bash
# Exploratory fuzzing, outside the test command's gate: each target (or the ones named) from a
# fresh random seed for FUZZ_SECONDS (default 600), under both sanitizers, over the corpus kept in
# the repository. New inputs gather in build-asan/explore/TARGET; a fault stops that target and
# leaves its input beside them. Minimize what it finds into the repository's corpus, where the
# gate replays it on every run:
#   build-asan/fuzz/typing_fuzzer -minimize_crash=1 -runs=10000 INPUT
#   cp the minimized input fuzz/corpus/typing/regression-WHAT-IT-SHOWS
#   bash scripts/fuzz-explore.sh [TARGET...]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_xlsxwriter
# the sanitizers' build, only its fuzzers
cmake --preset asan -S "$ROOT_DIR" >/dev/null
cmake --build --preset fuzz
FUZZ_DIR=$(preset_dir asan)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(read typing format csv xlsx schedule)
found=0
for target in "${targets[@]}"; do
  corpus="$FUZZ_DIR/explore/$target"
  mkdir -p "$corpus"
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  echo "fuzzing $target for ${FUZZ_SECONDS:-600} s from seed $seed"
  "$FUZZ_DIR/fuzz/${target}_fuzzer" -seed="$seed" -max_total_time="${FUZZ_SECONDS:-600}" \
    -artifact_prefix="$corpus/" "$corpus" "$ROOT_DIR/fuzz/corpus/$target" \
    >"$FUZZ_DIR/explore-$target.log" 2>&1 || { found=1; tail -n 30 "$FUZZ_DIR/explore-$target.log"; }
  grep -E "^Done" "$FUZZ_DIR/explore-$target.log" || true
done
exit $found

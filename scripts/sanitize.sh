#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, runs
# every test there, and then a seeded headless autopilot round of every scene (those of the build
# table and the sandbox). Any report fails the run. Not part of ./test.
#   scripts/sanitize.sh [SECONDS]   (game seconds per autopilot round, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-sanitize

./scripts/install-deps.sh
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_SANITIZE=address,undefined \
    -DBF_BUILD_BENCH=OFF -DBF_WERROR=ON
fi
ninja -C "$out" -j "$(./scripts/jobs.sh)"

# Leaks inside the GL driver and the X libraries are theirs, suppressed by name in lsan.supp.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

(cd "$out" && ctest --output-on-failure -j "$(../scripts/jobs.sh)")

# One seeded autopilot round per scene.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
indices=$(python3 -c 'import json; print(" ".join(str(s["index"]) for s in json.load(open("assets/scenes/build.json"))["scenes"]))')
status=0
run_round() {
  local what=$1; shift
  echo "== autopilot: $what"
  if ! "$out/brinkfall" --headless --autoplay --seed 7 --seconds "$seconds" --data-dir "$data/$what" "$@" \
      > "$data/$what.log" 2>&1; then
    echo "FAILED: $what"
    tail -n 60 "$data/$what.log"
    status=1
  fi
}
for i in $indices; do run_round "scene$i" --scene "$i"; done
run_round sandbox --scene-file assets/scenes/sandbox.json
exit $status

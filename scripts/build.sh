#!/usr/bin/env bash
# Configures and builds into build/ (all targets, or the ones named), with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_WERROR=ON
elif ! grep -q '^BF_WERROR:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -DBF_WERROR=ON
fi
ninja -C build -j "$(./scripts/jobs.sh)" "$@"

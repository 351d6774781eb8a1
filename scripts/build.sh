#!/usr/bin/env bash
# Configures and builds into build/ (all targets, or the ones named).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ninja -C build -j "$(./scripts/jobs.sh)" "$@"

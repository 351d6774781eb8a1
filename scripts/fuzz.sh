#!/usr/bin/env bash
# Runs one libFuzzer target for a while: scripts/fuzz.sh TARGET SECONDS
#   TARGET: scene (scene and template reader), input_script, set (--set and the command line),
#           store (the store opener).
# Builds with clang 14, libFuzzer, ASan and UBSan in build-fuzz/ (installing clang when missing),
# seeds build-fuzz/corpus/TARGET from assets/, and leaves crashing inputs in build-fuzz/artifacts/.
# Not part of ./test.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh scene|input_script|set|store SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
case "$target" in scene|input_script|set|store) ;; *) echo "unknown target \"$target\"" >&2; exit 2 ;; esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number" >&2; exit 2; }

# clang 14 with its libFuzzer runtime (Debian: clang-14, libclang-rt-14-dev).
if ! command -v clang++-14 >/dev/null 2>&1 || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "Installing clang 14 and libFuzzer"
  if [ "$(id -u)" -eq 0 ]; then runner=(); else runner=(sudo -n); fi
  export DEBIAN_FRONTEND=noninteractive
  "${runner[@]}" apt-get update -qq || true
  "${runner[@]}" apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
fi

out=build-fuzz
if [ ! -f "$out/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBF_FUZZ=ON -DBF_SANITIZE=address,undefined -DBF_BUILD_TESTS=OFF -DBF_BUILD_BENCH=OFF
fi
ninja -C "$out" -j "$(./scripts/jobs.sh)" "fuzz_$target"

corpus="$out/corpus/$target"
seeds="$out/seeds/$target"
rm -rf "$seeds"
mkdir -p "$corpus" "$seeds" "$out/artifacts/$target"
case "$target" in
  scene)
    cp assets/scenes/*.json assets/templates/*.json "$seeds"/
    ;;
  input_script)
    cp assets/scripts/*.json "$seeds"/
    cat > "$seeds/every_kind.json" <<'JSON'
[
  {"t": 0.5, "axis": "Vertical", "value": 1},
  {"t": 2.0, "axis": "Horizontal", "value": -0.5},
  {"t": 2.1, "press": "Jump"},
  {"t": 3.0, "hold": "Jump", "duration": 0.4},
  {"t": 4.0, "key": "F11"},
  {"t": 5.0, "ui": "Canvas/LobbyPanel/PlayButton"},
  {"frame": 400, "slider": "Canvas/SettingsPanel/MusicSlider", "value": 0.25}
]
JSON
    ;;
  set)
    # One "--set" per setting found in the scenes and templates, as the command line would give it.
    python3 - "$seeds" assets/scenes/*.json assets/templates/*.json <<'PY'
import json, sys, os
out = sys.argv[1]
n = 0
def walk(obj, path):
    global n
    if not isinstance(obj, dict):
        return
    name = obj.get("name", obj.get("template", "X"))
    here = f"{path}/{name}" if path else str(name)
    for c in obj.get("components", []) or []:
        if not isinstance(c, dict):
            continue
        for k, v in c.items():
            if k in ("type", "comment"):
                continue
            for text in (f"{c.get('type')}.{k}={json.dumps(v)}", f"{here}:{c.get('type')}.{k}={json.dumps(v)}"):
                with open(os.path.join(out, f"set{n}.txt"), "w") as f:
                    f.write(text)
                n += 1
    for child in obj.get("children", []) or []:
        walk(child, here)
for p in sys.argv[2:]:
    doc = json.load(open(p))
    for o in (doc.get("objects", []) if "objects" in doc else [doc]):
        walk(o, "")
# A command line too (the same target splits its input at newlines).
with open(os.path.join(out, "cmdline.txt"), "w") as f:
    f.write("--headless\n--scene\n2\n--dt\n0.02\n--seconds\n5\n--set\nSandboxProbe.radius=1.5\n--now\n2026-12-23T10:00:00")
PY
    ;;
  store)
    BF_FUZZ_MAKE_SEEDS="$seeds" "$out/fuzz/fuzz_store"
    ;;
esac

# Scratch files on a memory file system where there is one: the store target syncs its file to the
# disk on every input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Suppressions for leaks inside system libraries live next to the sanitizer script.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
exec "$out/fuzz/fuzz_$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -max_len=131072 -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/"

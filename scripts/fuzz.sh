#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz in a build of their own (clang 16 with libFuzzer, ASan and
# UBSan; the ordinary g++ build is not touched) and runs each for a short while, seeded from the
# game's own content: the readers of outside files, and the shipped scenes run with hostile
# numbers in their components' properties (GameplayProperty). A crash, a sanitizer report, a hang or an oversized allocation in any target
# fails the run; the input behind it is kept under BUILD_DIR/crashes/<target>/.
#
#   FUZZ_SECONDS   how long each target runs (default 20)
#   FUZZ_SEED      libFuzzer's random seed (default 1, so that a CI run repeats the last one's
#                  inputs as far as it gets; 0 picks a new seed each run)
#   FUZZ_JOBS      how many targets run at once (default: half the cores, 1 to 6)
#   BUILD_DIR      the fuzz build (default build-fuzz/)
#   arguments      the targets to run, e.g. "SceneReader ImageFile" (default: all of them)
#
# One target by hand, for longer: build-fuzz/tests/fuzz/fuzz_SceneReader CORPUS_DIR SEED_DIR...
# (name the program by its absolute path for libFuzzer's -fork and -jobs: the targets work in a
# folder of their own)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
seed="${FUZZ_SEED:-1}"
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$(( cores / 2 < 1 ? 1 : (cores / 2 > 6 ? 6 : cores / 2) ))}"

"$root/scripts/setup.sh"
CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DTW_FUZZ=ON \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$cores"

# Sanitizer reports with file names and lines.
[ -x /usr/lib/llvm-16/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

run="$build/run"
models="$root/content/Assets/Models"
textures="$root/content/Assets/Textures"
data="$root/tests/data"
generated="$build/generated-seeds"
rm -rf "$generated"
mkdir -p "$generated"
# The gameplay-property target's inputs name a shipped scene (and then the edits it makes): one
# seed per scene, without edits.
mkdir -p "$generated/GameplayProperty"
for scene in "$run"/Assets/Scenes/*.scn; do
  basename "$scene" >"$generated/GameplayProperty/$(basename "$scene")"
done
# The game ships no .zev file: its meshes converted by the game's own tool stand in.
for obj in "$models"/*.obj "$data"/models/conventions.obj; do
  "$build/tools/objtozev" "$obj" "$generated/$(basename "${obj%.obj}").zev" 2>/dev/null || true
done

# The seed files of a target: the game's content of that kind (and the test fixtures of it).
seeds() {
  case "$1" in
    SceneReader) ls "$run"/Assets/Scenes/*.scn ;;
    GameplayProperty) ls "$generated"/GameplayProperty/* ;;
    PrefabFile) ls "$run"/Assets/Prefabs/*.pf ;;
    SettingsFile) ls "$root"/content/LaunchSettings.stn ;;
    InputSettings) ls "$run"/Assets/Input.stn ;;
    ObjReader) ls "$models"/*.obj "$data"/models/*.obj ;;
    MtlReader) ls "$models"/*.mtl "$data"/models/*.mtl ;;
    ZevReader) ls "$generated"/*.zev ;;
    DDSReader) ls "$textures"/*.dds ;;
    ImageFile) ls "$textures"/*.png "$textures"/*.tga "$data"/images/* ;;
    FbxImport) ls "$models"/*.fbx "$data"/models/*.fbx ;;
    FontLibrary) ls "$root"/content/Assets/Fonts/*.ttf ;;
    *) echo "fuzz: no seeds named for $1" >&2; return 1 ;;
  esac
  # Inputs that once broke a reader, kept so every run tries them first.
  if [ -d "$root/tests/fuzz/corpus/$1" ]; then find "$root/tests/fuzz/corpus/$1" -type f; fi
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/tests/fuzz/fuzz_*; do targets+=("$(basename "${t#"$build"/tests/fuzz/fuzz_}")"); done
fi

logs="$build/fuzz-logs"
mkdir -p "$logs"
# Runs one target: a fresh corpus from its seeds, then libFuzzer for the set time. The readers'
# own stderr lines are dropped (-close_fd_mask=2); libFuzzer's and the sanitizers' reports stay.
fuzz_one() {
  local t="$1" corpus="$build/corpus/$1" crashes="$build/crashes/$1"
  rm -rf "$corpus" "$crashes"
  mkdir -p "$corpus" "$crashes"
  { seeds "$t" 2>/dev/null || true; } | while read -r f; do cp "$f" "$corpus/"; done
  "$build/tests/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$crashes/" \
    >"$logs/$t.log" 2>&1
}

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
failed=()
running=0
declare -A pids
for t in "${targets[@]}"; do
  fuzz_one "$t" &
  pids[$t]=$!
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    echo "  $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$') inputs, no fault"
  else
    failed+=("$t")
  fi
done
for t in "${failed[@]}"; do
  echo "=== $t found a fault; the input is under $build/crashes/$t/" >&2
  grep -A24 -m1 -E '^==[0-9]+== ?ERROR|^gameplay-property:|ALARM|out-of-memory|deadly signal' "$logs/$t.log" >&2 || tail -30 "$logs/$t.log" >&2
done
[ ${#failed[@]} -eq 0 ]

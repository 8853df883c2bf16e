#!/usr/bin/env bash
# Sets up a Debian 12 machine for the Quendarvik 3D Engine and builds it.
#   scripts/setup.sh run    install what is missing, build, start the engine on data/
#   scripts/setup.sh test   install what is missing, build, run every test
#                           (also once built with AddressSanitizer and UBSan, and the fuzzers briefly)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MODE=${1:-}
case "$MODE" in run|test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libopenal-dev libopenal1 libxmp-dev libmpg123-dev libvorbis-dev
  libfltk1.3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
MISSING=()
for P in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$P" 2>/dev/null | grep -q "install ok installed" || MISSING+=("$P")
done
if [ ${#MISSING[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${MISSING[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${MISSING[@]}"
fi

JOBS=$(nproc)
build() {  # build DIR [cmake options...]
  local DIR=$1; shift
  cmake -S "$ROOT" -B "$DIR" -G Ninja "$@" >/dev/null
  cmake --build "$DIR" -j "$JOBS"
}

# Software OpenGL and silent OpenAL output, so tests run the same on every machine.
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null

if [ "$MODE" = run ]; then
  build "$ROOT/build"
  # The engine runs with the game folder (the parent of data/) as its working directory.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running the engine under a virtual X server."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$ROOT/data/system/quendrvk"
  fi
  unset ALSOFT_DRIVERS  # a person at the machine hears the sound
  exec "$ROOT/data/system/quendrvk"
fi

export QUENDARVIK_NO_MESSAGEBOX=1
run_tests() {  # run_tests DIR
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" -j "$JOBS" --output-on-failure
}

build "$ROOT/build"
run_tests "$ROOT/build"

build "$ROOT/build-asan" -DQUENDARVIK_SANITIZE=ON -DQUENDARVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DQUENDARVIK_GAME_DIR="$ROOT/build-asan/game"
# The engine program, started by the tests, reads the same suppressions.
UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
  run_tests "$ROOT/build-asan"

# Each fuzz target runs briefly on its committed seeds.
if ls "$ROOT"/fuzz/*.cpp >/dev/null 2>&1; then
  build "$ROOT/build-fuzz" -DQUENDARVIK_FUZZ=ON -DQUENDARVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENDARVIK_GAME_DIR="$ROOT/build-fuzz/game"
  for SRC in "$ROOT"/fuzz/*.cpp; do
    NAME=$(basename "$SRC" .cpp)
    SEEDS="$ROOT/fuzz/corpus/$NAME"
    WORK=$(mktemp -d)
    [ -d "$SEEDS" ] && cp -r "$SEEDS"/. "$WORK"/
    echo "Fuzzing $NAME"
    "$ROOT/build-fuzz/$NAME" -max_total_time="${FUZZ_SECONDS:-15}" -print_final_stats=0 "$WORK" 2>&1 | tail -n 2
    rm -rf "$WORK"
  done
fi
echo "All tests passed."

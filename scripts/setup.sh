#!/usr/bin/env bash
# Sets up a Debian 12 machine for the Quendarvik 3D Engine and builds it.
#   scripts/setup.sh run    install what is missing, build, start the engine on data/
#   scripts/setup.sh test   install what is missing, build, run every test
#                           (also once built with clang's AddressSanitizer and UBSan,
#                           the fuzzers briefly from that same build, then the package check)
# JOBS sets how many compilers and fuzzers run at once (all CPUs by default; tests: two more);
# FUZZ_SECONDS how long each fuzz target runs (10 seconds by default).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MODE=${1:-}
case "$MODE" in run|test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac

STAGES=()
STAGE_START=$SECONDS
stage_done() {  # stage_done NAME: prints and records how long the stage took
  local TOOK=$((SECONDS - STAGE_START))
  STAGES+=("$(printf '%-22s %5ds' "$1" "$TOOK")")
  echo "== $1 took ${TOOK}s"
  STAGE_START=$SECONDS
}

# The package list lives in scripts/packages.txt, which the package check reads too.
read -r -a PACKAGES <<< "$(sed 's/#.*//' scripts/packages.txt | tr '\n' ' ')"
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
stage_done "install"

JOBS=${JOBS:-$(nproc)}
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build() {  # build DIR [cmake options...]: the targets TARGETS names (blank-separated), or all
  local DIR=$1; shift
  cmake -S "$ROOT" -B "$DIR" -G Ninja "${LAUNCHER[@]}" "$@" >/dev/null
  # shellcheck disable=SC2086  # TARGETS is split into its names
  cmake --build "$DIR" -j "$JOBS" ${TARGETS:+--target $TARGETS} 2>&1 | tee "$DIR/build.log"
  # The test command fails on a compiler warning about a file of the project (FILE:LINE:COLUMN: warning:;
  # ccache shows a cached unit's warnings again); third-party headers are system headers, not warned about.
  if [ "$MODE" = test ] && grep -E '^[^ ]+:[0-9]+:[0-9]+: warning: ' "$DIR/build.log" | grep -v '^/usr/' >&2; then
    echo "The build in $DIR warns (above): the project's own code builds without warnings." >&2
    exit 1
  fi
}

# on_x_server COMMAND...: runs COMMAND on a virtual X server of its own, which ends with it. The server
# picks a free display itself, so that servers started at the same moment never take the same one. It runs
# in a session of its own, so that Ctrl+C reaches the command alone, which then ends in order. It never
# resets: by default it resets whenever its last client leaves, and a client connecting at that moment
# finds no display. It admits only clients holding its cookie, as xvfb-run's server does: the server reads
# every cookie of its file, whatever display the entry names, so the entry for the display it picks is
# added once it has picked one.
on_x_server() (
  XWORK=$(mktemp -d)
  COOKIE=$(mcookie)
  export XAUTHORITY="$XWORK/Xauthority"
  : > "$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add :0 . "$COOKIE"
  setsid Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -noreset -nolisten tcp \
    3>"$XWORK/display" 2>/dev/null &
  XVFB=$!
  trap 'kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null; rm -rf "$XWORK"' EXIT
  until [ -s "$XWORK/display" ]; do
    kill -0 "$XVFB" 2>/dev/null || { echo "The virtual X server (Xvfb) did not start." >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(cat "$XWORK/display")"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$COOKIE"
  "$@"
)

# Software OpenGL and silent OpenAL output, so tests run the same on every machine.
PLAYER_ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-}
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null

if [ "$MODE" = run ]; then
  # Only what the game needs: the engine, its content and packages, the launcher and the sound probe;
  # the test command builds the rest.
  TARGETS="quendrvk content packages launcher quendarvik_alprobe" build "$ROOT/build"
  # The engine runs with the game folder (the parent of data/) as its working directory.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the game runs unseen, on a virtual X server and silent; Ctrl+C quits it."
    # The game's own exit code is the command's: a fatal end is not reported as success. A fatal message
    # box on the unseen server would wait for an answer no one can give: the fatal text goes to standard
    # error instead, and the game ends at once.
    STATUS=0
    QUENDARVIK_NO_MESSAGEBOX=1 on_x_server "$ROOT/data/system/quendrvk" || STATUS=$?
    exit "$STATUS"
  fi
  # A person at the machine hears the sound, through OpenAL's own choice of
  # output (or the one they set); where OpenAL opens no sound device the game
  # would end at once, so it runs silent there.
  if [ -n "$PLAYER_ALSOFT_DRIVERS" ]; then export ALSOFT_DRIVERS=$PLAYER_ALSOFT_DRIVERS; else unset ALSOFT_DRIVERS; fi
  if ! "$ROOT/build/quendarvik_alprobe" 2>/dev/null; then
    echo "OpenAL cannot open a sound device: the game runs without sound (OpenAL's null output)."
    export ALSOFT_DRIVERS=null
  fi
  exec "$ROOT/data/system/quendrvk"
fi

export QUENDARVIK_NO_MESSAGEBOX=1
# run_tests DIR [traced]: runs the tests of build folder DIR in two groups at once, each on an X server of
# its own. The tests labelled "alone" need their server to themselves (the focus, the one pointer, the
# window read back) and run one after another; they spend most of their time waiting on the game's own
# frames, so the others run meanwhile, two more at once than the compilers: many of those wait too (music
# recorded as it plays, child runs starting), and the cores do others' work meanwhile. The others run at a
# lower priority, so that the one test that runs alone gets a core when it needs one (beside a full load of
# sanitizer tests the tests that run alone took 810 s against 240 s), though not so low that programs of
# other users starve them: at nice 10 beside eight busy loops a music test's worker ran dry. Traced, each group
# records the files it opened and ran in DIR/tests-GROUP.trace, for the package check. The output of the
# tests that run alone is printed after the others'.
run_tests() {
  local DIR=$1 TRACED=${2:-} ALONE STATUS=0 ALONE_STATUS=0
  alone_tests "$DIR" "$TRACED" > "$DIR/tests-alone.log" 2>&1 &
  ALONE=$!
  test_group "$DIR" beside "$TRACED" 5 -LE alone -j "$((JOBS + 2))" || STATUS=$?
  wait "$ALONE" || ALONE_STATUS=$?
  echo "The tests that run alone:"
  cat "$DIR/tests-alone.log"
  skip_reasons "$DIR"/tests-*/Testing/Temporary/LastTest.log
  # The failed tests are named last, where the eye lands, not only in CTest's report far above.
  local FAILED=()
  [ "$STATUS" = 0 ] || FAILED+=("$DIR/tests-beside/Testing/Temporary/LastTestsFailed.log")
  [ "$ALONE_STATUS" = 0 ] || FAILED+=("$DIR"/tests-alone*/Testing/Temporary/LastTestsFailed.log)
  if [ ${#FAILED[@]} -gt 0 ]; then
    echo "Failed tests of $DIR:"
    cut -d: -f2- "${FAILED[@]}" 2>/dev/null | sed 's/^/  /'
    return 1
  fi
}
# The tests that hold how soon music is heard, to tens of milliseconds. Traced, every file a thread opens
# and every thread it starts stops it until the tracer has run, which on a busy machine is later: a
# replacing song heard 7 ms after the old one's fade was heard 52-122 ms after it. They open no file the
# other tests do not, so they run untraced after the others that run alone.
UNTRACED_TESTS='^MusicPlayback\.AMIDISongThatReplacesAnotherStartsAtOnce$'
# alone_tests DIR TRACED: the tests labelled "alone", one after another; traced, the timing tests apart.
alone_tests() {
  local DIR=$1 TRACED=$2 STATUS=0
  if [ -z "$TRACED" ]; then
    test_group "$DIR" alone "" 0 -L alone
    return
  fi
  test_group "$DIR" alone traced 0 -L alone -E "$UNTRACED_TESTS" || STATUS=$?
  test_group "$DIR" alone-untraced "" 0 -L alone -R "$UNTRACED_TESTS" || STATUS=$?
  return "$STATUS"
}
# test_group DIR GROUP TRACED NICENESS CTEST_OPTION...: CTest runs from a folder of the group's own,
# DIR/tests-GROUP, which names DIR's tests, so that each group writes its own log of the run
# (DIR/tests-GROUP/Testing/Temporary/LastTest.log) and its own record of the tests' times.
test_group() {
  local DIR=$1 GROUP=$2 TRACED=$3 NICENESS=$4; shift 4
  local TRACER=()
  [ -n "$TRACED" ] && TRACER=(strace -f -qq -z --seccomp-bpf -e trace=openat,execve -o "$DIR/tests-$GROUP.trace")
  mkdir -p "$DIR/tests-$GROUP"
  rm -f "$DIR/tests-$GROUP/Testing/Temporary/LastTestsFailed.log"  # an earlier run's failures are not this one's
  echo "subdirs(\"$DIR\")" > "$DIR/tests-$GROUP/CTestTestfile.cmake"
  nice -n "$NICENESS" "${TRACER[@]}" bash -c "$(declare -f on_x_server); on_x_server \"\$@\"" bash \
    ctest --test-dir "$DIR/tests-$GROUP" --output-on-failure "$@"
}
# skip_reasons LOG...: CTest says only that a test was skipped; the reason it gave (a folder of other
# projects' files that is absent, a sanitizer's allocator...) is in the run's log: each reason is told
# once, with how many tests gave it and the first of them.
skip_reasons() {
  awk '/^[0-9]+\/[0-9]+ Test: / { Name = $3 }
       Reason == 1 && /^\[  SKIPPED \]/ { $0 = "(no reason given)" }
       Reason == 1 { if (!($0 in Count)) { Order[++Reasons] = $0; First[$0] = Name } Count[$0]++; Reason = 0 }
       /: Skipped$/ { Reason = 1 }
       END { if (Reasons) print "Skipped tests, by the reason they gave:"
             for (I = 1; I <= Reasons; I++) printf "  %s (%d test%s, the first %s)\n", Order[I], Count[Order[I]],
                                                    Count[Order[I]] == 1 ? "" : "s", First[Order[I]] }' "$@"
}

# Each benchmark runs once, briefly, so one that stops fails the run; the
# figures are printed, not judged. They run one after another, on an X server
# of their own (the programs they start pause when another window takes the
# focus), from the end of the release build to the end of the sanitizer
# tests: each benchmark runs on one core for the most part, and their short
# runs took over four minutes on their own.
run_benchmarks() {  # run_benchmarks BINARY...: each one's output is kept in BINARY.log
  local B
  for B in "$@"; do
    if "$B" --benchmark_min_time=0.01 > "$B.log" 2>&1; then
      grep -E '^[A-Za-z_]+.*[0-9]+ +(ns|us|ms|s) ' "$B.log" || true
    else
      tail -n 30 "$B.log"
      echo "Benchmark $(basename "$B") failed." >&2
      return 1
    fi
  done
}

build "$ROOT/build"
stage_done "configure+build"
BENCHMARKS=("$ROOT"/build/*_bench)
BENCHMARK_RUN=""
# stop_tree PID: ends a process and everything it started (the benchmarks, their X server and game).
stop_tree() {
  local CHILD
  for CHILD in $(pgrep -P "$1"); do stop_tree "$CHILD"; done
  kill "$1" 2>/dev/null || true
}
# A stage that fails ends the command: the benchmarks running beside it end too, and the last line says so.
trap 'STATUS=$?; if [ "$STATUS" != 0 ]; then [ -z "$BENCHMARK_RUN" ] || stop_tree "$BENCHMARK_RUN"
  echo "scripts/setup.sh test failed (exit $STATUS): the stage after the last \"== ... took\" line above."; fi' EXIT
if [ -e "${BENCHMARKS[0]}" ]; then
  nice -n 5 bash -c "$(declare -f on_x_server run_benchmarks); on_x_server run_benchmarks \"\$@\"" bash \
    "${BENCHMARKS[@]}" > "$ROOT/build/benchmarks.log" 2>&1 &
  BENCHMARK_RUN=$!
fi
# The package check reads which files this run opened and ran: fonts, GL drivers, OpenAL, the X server.
run_tests "$ROOT/build" traced
stage_done "tests"

# One clang tree with AddressSanitizer and UBSan serves the tests and the fuzz
# targets: the whole tree carries the fuzzer's coverage (fuzzer-no-link).
SANITIZE_DIR="$ROOT/build-sanitize"
build "$SANITIZE_DIR" -DQUENDARVIK_SANITIZE=ON -DQUENDARVIK_FUZZ=ON -DQUENDARVIK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENDARVIK_GAME_DIR="$SANITIZE_DIR/game"
stage_done "sanitizer build"
# The engine program, started by the tests, reads the same suppressions.
# Mesa's software GL driver keeps blocks that only its own globals point to; when
# the GL library unloads it, the leak check would count them, with no name for
# their frames. Loaded from the start, the driver stays to the end.
SWRAST=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -f "$SWRAST" ] || SWRAST=""
LD_PRELOAD=$SWRAST UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" run_tests "$SANITIZE_DIR"
stage_done "sanitizer tests"

if [ -n "$BENCHMARK_RUN" ]; then
  BENCHMARK_STATUS=0
  wait "$BENCHMARK_RUN" || BENCHMARK_STATUS=$?
  cat "$ROOT/build/benchmarks.log"
  [ "$BENCHMARK_STATUS" = 0 ] || exit 1
fi
stage_done "benchmarks (${#BENCHMARKS[@]}, one short run each, beside the tests and the sanitizer build; the wait after them)"
# Each fuzz target runs briefly on its committed seeds, as many at once as there are cores.
FUZZ_WORK=$(mktemp -d)
FUZZERS=()
for SRC in "$ROOT"/fuzz/*.cpp; do
  [ -e "$SRC" ] || continue
  NAME=$(basename "$SRC" .cpp)
  FUZZERS+=("$NAME")
  mkdir -p "$FUZZ_WORK/$NAME/corpus"
  [ -d "$ROOT/fuzz/corpus/$NAME" ] && cp -r "$ROOT/fuzz/corpus/$NAME"/. "$FUZZ_WORK/$NAME/corpus"/
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  ( cd "$FUZZ_WORK/$NAME"
    "$SANITIZE_DIR/$NAME" -max_total_time="${FUZZ_SECONDS:-10}" -print_final_stats=0 corpus > log 2>&1
    echo $? > status ) &
done
wait
FUZZ_FAILED=0
for NAME in "${FUZZERS[@]}"; do
  echo "Fuzzing $NAME"
  if [ "$(cat "$FUZZ_WORK/$NAME/status")" = 0 ]; then
    tail -n 2 "$FUZZ_WORK/$NAME/log"
  else
    tail -n 40 "$FUZZ_WORK/$NAME/log"
    echo "Fuzz target $NAME failed." >&2
    FUZZ_FAILED=1
  fi
done
if [ "$FUZZ_FAILED" != 0 ]; then
  echo "Fuzzing logs and crash inputs are kept in $FUZZ_WORK." >&2
  exit 1
fi
rm -rf "$FUZZ_WORK"
stage_done "fuzzing (${#FUZZERS[@]} targets)"

bash "$ROOT/scripts/check-packages.sh" "$ROOT/build" "$SANITIZE_DIR"
stage_done "package check"

echo "Stage times:"
printf '  %s\n' "${STAGES[@]}"
echo "  total                  $(printf '%5d' "$SECONDS")s"
echo "All tests passed."

#!/usr/bin/env bash
# Installs what the project needs, builds it, and runs every test: once in a
# normal build and once with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer,
# where each test executable also runs all its cases in one shuffled pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== normal build"
bash scripts/build.sh build -DPIVVORA_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${PIVVORA_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== sanitizer build"
  # It also counts live display objects and bus listeners, so their tests run and the app
  # says at exit what its teardown left alive.
  bash scripts/build.sh build-asan -DPIVVORA_SANITIZE=ON -DPIVVORA_BENCH=OFF -DPIVVORA_LIVE_COUNTS=ON
  # Memory never freed fails a test at its exit; what is still reachable (the singletons kept
  # for the life of the process) is not reported. The suppressions name third-party libraries' own.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600)
  echo "== sanitizer build, each test executable once in a shuffled order"
  bash scripts/test-shuffled.sh build-asan
fi

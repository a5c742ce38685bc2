#!/usr/bin/env bash
# Runs every test executable of a build folder once, all its cases in one
# process and in a shuffled order, several executables at a time:
# test-shuffled.sh DIR [gtest flags...]. ctest gives each case a process of
# its own, so what one case leaves behind for the next (state, or memory
# written after it was freed, found at exit) only shows here. The end-to-end
# suite runs the app as programs of its own and is left out. Each run prints
# its seed; `--gtest_random_seed=N` repeats an order.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: test-shuffled.sh DIR [gtest flags...]}
shift
jobs=$(nproc 2>/dev/null || echo 4)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

mapfile -t programs < <(find "$dir" -maxdepth 1 -type f -executable -name 'test_*' ! -name test_e2e -printf '%f\n' | sort)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy RUNTIME_TEST_RUN=1

run_one() {
    local program=$1 logs=$2
    shift 2
    if timeout 900 "./$program" --gtest_shuffle "$@" >"$logs/$program.log" 2>&1; then
        echo "shuffled: $program passed ($(grep -o 'seed of [0-9]*' "$logs/$program.log" | head -n1))"
    else
        echo "shuffled: $program FAILED (exit $?)"
        touch "$logs/$program.failed"
    fi
}
export -f run_one

start=$SECONDS
(cd "$dir" && printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$logs" "$@")
failed=0
for program in "${programs[@]}"; do
    if [ -e "$logs/$program.failed" ]; then
        failed=1
        echo "== $program (shuffled) output:"
        tail -n 200 "$logs/$program.log"
    fi
done
echo "shuffled: ${#programs[@]} executables in $((SECONDS - start)) s"
exit "$failed"

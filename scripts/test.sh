#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the sampling tests under the thread
# sanitizer, then every test in the optimised build and again under the address and
# undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== include directions =="
scripts/check-layers.sh

echo "== format =="
# Every source file as clang-format writes it (.clang-format at the root).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
jobs="$(nproc)"

echo "== tsan build: the sampling tests and the track's shared copies =="
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target sampling_tests acquisition_tests support_tests plcsim
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:halt_on_error=1"
build-tsan/bin/acquisition_tests --gtest_filter='SampleHandover.*' --gtest_brief=1
build-tsan/bin/support_tests --gtest_filter='BlockArray.*' --gtest_brief=1
# The journal's kill test starts a child through QProcess, which the thread sanitizer refuses
# after a multi-threaded fork; the journal's own threads are covered by JournalRun.
build-tsan/bin/sampling_tests --gtest_filter='Sampling.*:EndToEnd.*:ElemWrite.*:JournalRun.*' --gtest_brief=1
unset TSAN_OPTIONS

for preset in default asan; do
  echo "== $preset build =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== package =="
scripts/check-package.sh

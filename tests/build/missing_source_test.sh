#!/usr/bin/env bash
# A class a subsystem's sources.cmake lists without its files fails the configure and names the
# missing file; the same copy of the tree configures once the list is right again.
# Usage: missing_source_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tree"
# What a configure of the library alone reads.
cp -r "$src/CMakeLists.txt" "$src/cmake" "$src/src" "$src/docs" "$work/tree/"
mkdir -p "$work/tree/data"
options=(-DNORI_BUILD_TESTS=OFF -DNORI_BUILD_BENCHMARKS=OFF -DNORI_BUILD_APPS=OFF)

fail() { echo "missing_source_test: $*" >&2; exit 1; }
# CMake wraps its messages: LOG read as one line with single spaces.
flat() { tr '\n' ' ' < "$1" | tr -s ' '; }

# The copy as it is configures.
cmake -S "$work/tree" -B "$work/good" "${options[@]}" > "$work/good.log" 2>&1 ||
  { cat "$work/good.log" >&2; fail "the unchanged copy does not configure"; }

# A misspelt class name in a list.
list="$work/tree/src/pattern/sources.cmake"
cp "$list" "$list.orig"
sed -i 's/^  CubicSpline$/  CubicSplin/' "$list"
grep -q '^  CubicSplin$' "$list" || fail "the test could not misspell CubicSpline in $list"
if cmake -S "$work/tree" -B "$work/bad" "${options[@]}" > "$work/bad.log" 2>&1; then
  fail "a configure with a listed class whose files are missing succeeded"
fi
grep -q "src/pattern/sources.cmake lists CubicSplin, but src/pattern/CubicSplin.h does not exist" \
  <<< "$(flat "$work/bad.log")" || { cat "$work/bad.log" >&2; fail "the error does not name the missing file"; }

# A listed class whose source alone is missing.
mv "$list.orig" "$list"
mv "$work/tree/src/tabular/TitleRule.cpp" "$work/tree/TitleRule.cpp.away"
if cmake -S "$work/tree" -B "$work/bad2" "${options[@]}" > "$work/bad2.log" 2>&1; then
  fail "a configure with a listed source file missing succeeded"
fi
grep -q "src/tabular/sources.cmake lists TitleRule, but src/tabular/TitleRule.cpp does not exist" \
  <<< "$(flat "$work/bad2.log")" || { cat "$work/bad2.log" >&2; fail "the error does not name the missing source"; }
echo "missing_source_test: passed"

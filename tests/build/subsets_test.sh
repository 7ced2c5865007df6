#!/usr/bin/env bash
# NORI_SUBSYSTEMS builds a subset of the library with the subsystems it depends on: the
# configure reports the resolved list, the library target builds, and the library exports the
# classes of the subset and of its dependencies and no other. An unknown name fails the configure.
# Usage: subsets_test.sh SOURCE_DIR WORK_DIR [COMPILER_LAUNCHER]
set -euo pipefail
src=$1
work=$2
launcher=${3:-}
rm -rf "$work"
mkdir -p "$work"
options=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O0 -DNORI_BUILD_TESTS=OFF
  -DNORI_BUILD_BENCHMARKS=OFF -DNORI_BUILD_APPS=OFF)
if [ -n "$launcher" ]; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
fi

fail() { echo "subsets_test: $*" >&2; exit 1; }

# SUBSET, the resolved list the configure must report, classes the library must export and
# classes it must not.
check() {
  local subset=$1 resolved=$2 present=$3 absent=$4
  local dir="$work/${subset//;/_}"
  cmake -S "$src" -B "$dir" "${options[@]}" "-DNORI_SUBSYSTEMS=$subset" > "$dir.log" 2>&1 ||
    { cat "$dir.log" >&2; fail "$subset: the configure failed"; }
  grep -q "noriPostProcessing subsystems: $resolved\$" "$dir.log" ||
    { cat "$dir.log" >&2; fail "$subset: the configure did not resolve to $resolved"; }
  cmake --build "$dir" --target noriPostProcessing -j 2 > "$dir.build.log" 2>&1 ||
    { tail -40 "$dir.build.log" >&2; fail "$subset: the library does not build"; }
  local symbols
  symbols=$(nm -D -C --defined-only "$dir"/src/libnoriPostProcessing.so)
  for cls in $present; do
    grep -q "nori::$cls::" <<< "$symbols" || fail "$subset: the library lacks $cls"
  done
  for cls in $absent; do
    if grep -q "nori::$cls::" <<< "$symbols"; then
      fail "$subset: the library has $cls, of a subsystem not asked for"
    fi
  done
  echo "subsets_test: $subset builds as $resolved"
}

check "pattern" "common;tabular;pattern" "PatternMetrics CubicSpline TitleRule CommonFunction" \
  "SmithChartGrid NetworkData DatasetFileReader ChartXYPlot"
check "smith" "common;tabular;network;smith" "SmithChartGrid NetworkData TitleRule" \
  "PatternMetrics DatasetFileReader ChartXYPlot"
check "network" "common;network" "NetworkData TouchstoneReader" \
  "TitleRule SmithChartGrid PatternMetrics"

if cmake -S "$src" -B "$work/unknown" "${options[@]}" -DNORI_SUBSYSTEMS=pattrn \
  > "$work/unknown.log" 2>&1; then
  fail "an unknown subsystem configured"
fi
grep -q 'NORI_SUBSYSTEMS: unknown subsystem "pattrn"' "$work/unknown.log" ||
  { cat "$work/unknown.log" >&2; fail "the unknown subsystem is not named"; }
echo "subsets_test: passed"

#!/usr/bin/env bash
# Installs the library from BUILD_DIR into a scratch prefix, then configures, builds and runs the
# consumer project against that prefix alone.
set -euo pipefail
build_dir=$1
consumer_src=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
test -f "$work/prefix/include/noriPostProcessing/TextFileParser.h" -o \
     -f "$work/prefix/include/noriPostProcessing/CommonFunction.h"
cmake -S "$consumer_src" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  > "$work/configure.log"
cmake --build "$work/build" > "$work/build.log"
"$work/build/nori-consumer" "$consumer_src/sample.csv"

#!/usr/bin/env bash
# Installs the library from BUILD_DIR into a scratch prefix, then configures, builds and runs the
# consumer project against that prefix alone.
set -euo pipefail
build_dir=$1
consumer_src=$2
work=$3
version=$4
source "$(dirname "${BASH_SOURCE[0]}")/consumers.sh"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
test -f "$work/prefix/include/noriPostProcessing/TextFileParser.h" -o \
     -f "$work/prefix/include/noriPostProcessing/CommonFunction.h"
# Headers in a subsystem's subfolders are internal: none is installed, and every quoted include of
# an installed header is installed too (otherwise including it compiles only to fail at link time).
include_dir="$work/prefix/include/noriPostProcessing"
src_dir="$(dirname "${BASH_SOURCE[0]}")/../../src"
for internal in $(find "$src_dir" -mindepth 3 -name '*.h'); do
  if test -e "$include_dir/$(basename "$internal")"; then
    echo "internal header installed: $(basename "$internal")" >&2
    exit 1
  fi
done
for header in "$include_dir"/*.h; do
  for included in $(sed -n 's/^#include "\(.*\)"/\1/p' "$header"); do
    if ! test -e "$include_dir/$included"; then
      echo "$(basename "$header") includes $included, which is not installed" >&2
      exit 1
    fi
  done
done
nori_cmake_consumer "$work/prefix" "$consumer_src" "$work/consumer"
nori_check_consumer_run "$work/consumer/build/nori-consumer" "$consumer_src/sample.csv" "$version"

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
nori_cmake_consumer "$work/prefix" "$consumer_src" "$work/consumer"
nori_check_consumer_run "$work/consumer/build/nori-consumer" "$consumer_src/sample.csv" "$version"

#!/usr/bin/env bash
# deb_test.sh BUILD_DIR SOURCE_DIR WORK VERSION: makes the Debian packages of BUILD_DIR with CPack
# (runtime and development), unpacks both into a scratch root with dpkg-deb -x, and uses them as a
# host would: their versions, dependencies and files, every tool's --version, examples/consumer
# built with CMake and with pkg-config, and the README's tour (docs/snippets) built with CMake and
# run on the sample data.
set -euo pipefail
build=$1
src=$2
work=$3
version=$4
source "$(dirname "${BASH_SOURCE[0]}")/consumers.sh"
fail()
{
  echo "package: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
runtime=$(find "$work/out" -maxdepth 1 -name "noripostprocessing_${version}_*.deb" -print -quit)
dev=$(find "$work/out" -maxdepth 1 -name "noripostprocessing-dev_${version}_*.deb" -print -quit)
count=$(find "$work/out" -maxdepth 1 -name '*.deb' | wc -l)
[ "$count" -eq 2 ] && [ -s "$runtime" ] && [ -s "$dev" ] ||
  fail "expected a runtime and a development package, found: $(ls "$work/out")"
echo "package: $(basename "$runtime") $(basename "$dev")"

# The control fields: the project version; the runtime package depends on the VTK and Qt runtime
# libraries and on no development package (so it installs beside packages that conflict with
# those); the development package on the runtime package and Debian's VTK and Qt development
# packages.
for deb in "$runtime" "$dev"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "$(basename "$deb"): version $(dpkg-deb -f "$deb" Version), project version $version"
done
has_depend()
{
  grep -qE "(^|, )$2( |,|$)" <<< "$1"
}
depends=$(dpkg-deb -f "$runtime" Depends)
echo "package: runtime Depends: $depends"
for wanted in 'libvtk9\.1' 'libvtk9\.1-qt' 'libqt5core5a' 'libqt5widgets5'; do
  has_depend "$depends" "$wanted" || fail "the runtime package's Depends lacks $wanted"
done
if grep -qE -- '-dev( |,|$)' <<< "$depends"; then
  fail "the runtime package depends on a development package: $depends"
fi
dev_depends=$(dpkg-deb -f "$dev" Depends)
echo "package: dev Depends: $dev_depends"
for wanted in "noripostprocessing \\(= ${version//./\\.}\\)" 'libvtk9-dev' 'libvtk9-qt-dev' \
              'qtbase5-dev'; do
  has_depend "$dev_depends" "$wanted" || fail "the development package's Depends lacks $wanted"
done

# What goes where: the runtime package holds no headers, CMake or pkg-config files.
runtime_files=$(dpkg-deb -c "$runtime")
grep -qE '/usr/lib/(.*/)?libnoriPostProcessing\.so\.[0-9]' <<< "$runtime_files" ||
  fail "the runtime package lacks the shared library"
grep -qE '/usr/bin/nori-viewer$' <<< "$runtime_files" || fail "the runtime package lacks nori-viewer"
if grep -qE '\.h$|\.cmake$|\.pc$|libnoriPostProcessing\.so$' <<< "$runtime_files"; then
  fail "the runtime package holds development files"
fi

root=$work/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dev" "$root"
prefix=$root/usr
lib=$(find "$prefix" -name 'libnoriPostProcessing.so' -print -quit)
pc=$(find "$prefix" -name 'noriPostProcessing.pc' -print -quit)
[ -n "$lib" ] || fail "no libnoriPostProcessing.so"
[ -n "$pc" ] || fail "no noriPostProcessing.pc"
[ -f "$prefix/include/noriPostProcessing/noriExport.h" ] || fail "no headers"
[ -n "$(find "$prefix" -name noriPostProcessingConfig.cmake)" ] || fail "no CMake package files"
[ -f "$prefix/share/noriPostProcessing/data/sweep_sample.csv" ] || fail "no sample data"
export LD_LIBRARY_PATH
LD_LIBRARY_PATH=$(dirname "$lib")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# Every tool the build installs is in the package and prints "nori-<verb> VERSION".
count=0
while read -r tool; do
  [ -n "$tool" ] || continue
  [ -x "$prefix/bin/$tool" ] || fail "$tool is not in the package"
  line=$("$prefix/bin/$tool" --version)
  [ "$line" = "$tool $version" ] || fail "$tool --version prints '$line', not '$tool $version'"
  count=$((count + 1))
done < "$build/installed-tools.txt"
[ "$count" -gt 0 ] || fail "the build installs no tool"
echo "package: $count tools answer --version with $version"

# CMake host.
nori_cmake_consumer "$prefix" "$src/examples/consumer" "$work/cmake-consumer"
nori_check_consumer_run "$work/cmake-consumer/build/nori-consumer" \
  "$src/examples/consumer/sample.csv" "$version"

# pkg-config host: the .pc file finds its prefix from where it lies, so the unpacked tree works.
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion noriPostProcessing)" = "$version" ] ||
  fail "pkg-config reports version $(pkg-config --modversion noriPostProcessing)"
case "$(pkg-config --variable=includedir noriPostProcessing)" in
  "$root"/*) ;;
  *) fail "pkg-config's include folder is outside the unpacked tree" ;;
esac
mkdir -p "$work/pc-consumer"
# shellcheck disable=SC2046
if ! c++ -std=c++17 -o "$work/pc-consumer/nori-consumer" "$src/examples/consumer/main.cpp" \
     $(pkg-config --cflags --libs noriPostProcessing) > "$work/pc-consumer/build.log" 2>&1; then
  cat "$work/pc-consumer/build.log" >&2
  fail "examples/consumer does not build with pkg-config"
fi
nori_check_consumer_run "$work/pc-consumer/nori-consumer" "$src/examples/consumer/sample.csv" \
  "$version"

# The README's tour, on the sample data as the package installs it.
nori_cmake_consumer "$prefix" "$src/docs/snippets" "$work/tour"
bash "$src/tests/docs/run_tour.sh" "$work/tour/build/nori-tour" \
  "$prefix/share/noriPostProcessing/data" "$work/tour/data" > /dev/null ||
  fail "the README's tour fails against the package"
echo "package: the package builds and runs every host"

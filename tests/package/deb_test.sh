#!/usr/bin/env bash
# deb_test.sh BUILD_DIR SOURCE_DIR WORK VERSION: makes the Debian package of BUILD_DIR with CPack,
# unpacks it into a scratch root with dpkg-deb -x, and uses it as a host would: its version and
# dependencies, its files, every tool's --version, examples/consumer built with CMake and with
# pkg-config, and the README's tour (docs/snippets) built with CMake and run on the sample data.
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
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The control fields: the project version, and Debian's VTK and Qt packages as dependencies.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "package version $(dpkg-deb -f "$deb" Version), project version $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: Depends: $depends"
for wanted in 'libvtk9\.1' 'libvtk9\.1-qt' 'libqt5core5a' 'libqt5widgets5' 'libvtk9-dev' \
              'qtbase5-dev'; do
  grep -qE "(^|, )$wanted( |,|$)" <<< "$depends" || fail "Depends lacks $wanted"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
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

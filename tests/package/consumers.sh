# Builds and runs the host projects against an installed prefix; sourced by the package tests.
# nori_cmake_consumer PREFIX SOURCE WORK: configures SOURCE with CMAKE_PREFIX_PATH=PREFIX into
# WORK/build and builds it; the logs stay in WORK.
nori_cmake_consumer()
{
  local prefix=$1 source=$2 work=$3
  mkdir -p "$work"
  if ! cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
       > "$work/configure.log" 2>&1 || ! cmake --build "$work/build" > "$work/build.log" 2>&1; then
    cat "$work/configure.log" "$work/build.log" >&2 2> /dev/null || true
    echo "consumer: $source does not build against $prefix" >&2
    return 1
  fi
}

# nori_check_consumer_run BINARY CSV VERSION: runs the consumer on CSV; it must succeed and report
# the library version VERSION.
nori_check_consumer_run()
{
  local output
  output=$("$1" "$2")
  echo "$output"
  if ! grep -qx "noriPostProcessing $3" <<< "$output"; then
    echo "consumer: the library reports another version than $3" >&2
    return 1
  fi
}

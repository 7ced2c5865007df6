#!/usr/bin/env bash
# run_tour.sh TOUR DATA_DIR WORK: runs the README's tour program TOUR on the bundled sample files
# of DATA_DIR, copied into WORK under the names the tour uses. Prints the failed checks.
set -euo pipefail
tour=$1
data=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$data/sweep_sample.csv" "$work/sweep.csv"
cp "$data/pattern_patch.csv" "$work/pattern.csv"
cp "$data/smith_resonant_load.csv" "$work/load.csv"
cp "$data/bandpass_filter.s2p" "$work/filter.s2p"
cp "$data/field_sample.vtk" "$work/model.vtk"
cp "$data/field_rectilinear.vtr" "$work/fields.vtr"
cp "$data/sample_part.stl" "$work/part.stl"
status=0
"$tour" "$work" > "$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -E '^(ok|FAILED|tour)' "$work/run.log" >&2 || tail -40 "$work/run.log" >&2
  echo "tour: exit status $status" >&2
  exit 1
fi
grep -E '^(ok|FAILED|tour)' "$work/run.log"

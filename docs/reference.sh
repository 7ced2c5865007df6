#!/usr/bin/env bash
# reference.sh DOXYFILE OUTPUT_DIR HEADER_LIST: builds the API reference into OUTPUT_DIR/html and
# checks it. Fails on any Doxygen warning, and when an exported class, a family group or the
# front page's tour is missing from the pages.
set -euo pipefail
doxyfile=$1
out=$2
headers=$3

if ! command -v doxygen > /dev/null || ! command -v dot > /dev/null; then
  echo "reference: doxygen and graphviz are needed (scripts/setup installs them)" >&2
  exit 1
fi
mkdir -p "$out"
rm -rf "$out/html"
log="$out/doxygen-warnings.log"
# The same configuration, written to OUTPUT_DIR; warnings are kept to be shown together.
if ! { cat "$doxyfile"; echo "OUTPUT_DIRECTORY = $out"; echo "WARN_LOGFILE = $log"; } | doxygen -; then
  cat "$log" >&2
  echo "reference: doxygen failed ($(grep -cE ': (warning|error): ' "$log" || true) messages)" >&2
  exit 1
fi
if [ -s "$log" ]; then
  cat "$log" >&2
  echo "reference: doxygen warned" >&2
  exit 1
fi

missing=0
html="$out/html"
# Every exported class and struct has its page.
classes=$(xargs grep -ohE '(class|struct) NORI_EXPORT [A-Za-z_][A-Za-z0-9_]*' < "$headers" |
  awk '{print $3}' | sort -u)
count=0
for c in $classes; do
  count=$((count + 1))
  if [ ! -s "$html/classnori_1_1$c.html" ] && [ ! -s "$html/structnori_1_1$c.html" ]; then
    echo "reference: no page for the exported class nori::$c" >&2
    missing=1
  fi
done
# Every family with a header has its group page.
for dir in $(xargs -n1 dirname < "$headers" | sort -u); do
  group=$(basename "$dir")
  if [ ! -s "$html/group__$group.html" ]; then
    echo "reference: no group page for $group" >&2
    missing=1
  fi
done
# The front page shows the tour's code from the snippet files.
if ! grep -q 'TextFileParser' "$html/index.html" || ! grep -q 'fragment' "$html/index.html"; then
  echo "reference: the front page lacks the tour's code" >&2
  missing=1
fi
[ "$missing" -eq 0 ] || exit 1
echo "reference: $count exported classes documented; open $html/index.html"

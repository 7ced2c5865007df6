#!/usr/bin/env python3
"""Keeps the README's tour blocks equal to the marked regions of docs/snippets/.

A block is announced by a line `<!-- snippet: FILE NAME... -->` right before its ```cpp fence;
its content is the region of FILE between the `//! [NAME]` markers, each region without its
common indentation, regions joined by one blank line.

  readme_snippets.py check README.md   exit status 1, with a diff, when a block differs
  readme_snippets.py write README.md   rewrites the blocks from the files
"""

import difflib
import os
import re
import sys

MARK = re.compile(r"^<!-- snippet: (\S+)((?: \S+)+) -->\s*$")


def region(path, name):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    marker = "//! [%s]" % name
    where = [n for n, line in enumerate(lines) if line.strip() == marker]
    if len(where) != 2:
        raise SystemExit("%s: expected two '%s' lines, found %d" % (path, marker, len(where)))
    body = lines[where[0] + 1:where[1]]
    indent = min((len(l) - len(l.lstrip()) for l in body if l.strip()), default=0)
    return [l[indent:] for l in body]


def expected_block(root, file_name, names):
    block = []
    for name in names:
        if block:
            block.append("")
        block.extend(region(os.path.join(root, file_name), name))
    return block


def rebuild(readme_path):
    root = os.path.dirname(os.path.abspath(readme_path))
    with open(readme_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = []
    blocks = 0
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        out.append(lines[i])
        i += 1
        if not mark:
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            raise SystemExit("%s:%d: a snippet mark must precede a code fence" % (readme_path, i))
        out.append(lines[i])
        i += 1
        while i < len(lines) and not lines[i].startswith("```"):
            i += 1
        out.extend(expected_block(root, mark.group(1), mark.group(2).split()))
        blocks += 1
    return lines, out, blocks


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "write"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    readme = sys.argv[2]
    old, new, blocks = rebuild(readme)
    if blocks == 0:
        print("%s: no snippet blocks" % readme, file=sys.stderr)
        return 1
    if sys.argv[1] == "write":
        if new != old:
            with open(readme, "w", encoding="utf-8") as f:
                f.write("\n".join(new))
        print("%s: %d snippet blocks written" % (readme, blocks))
        return 0
    if new != old:
        sys.stdout.writelines(difflib.unified_diff([l + "\n" for l in old], [l + "\n" for l in new],
                                                   readme, "from docs/snippets"))
        print("%s: the tour differs from docs/snippets/; run docs/readme_snippets.py write %s"
              % (readme, readme), file=sys.stderr)
        return 1
    print("%s: %d snippet blocks match docs/snippets/" % (readme, blocks))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Doxygen input filter for the library's headers and the README.

Headers keep the project's comment convention: a `//` block right before a declaration
documents it, a trailing `// text` documents the member on its line. The filter turns those
into `///` and `///<` (lines already written for Doxygen are left alone) and puts everything a
header declares into the group named after its folder. The README's tour blocks become
\\snippet commands on the files they are copied from. Line numbers are kept, so Doxygen's
messages point at the real lines.
"""

import os
import re
import sys

# Lines a leading comment may not document: preprocessor lines, access labels, closing braces.
NOT_DECLARATION = re.compile(
    r"^\s*(#|}|public\b|private\b|protected\b|Q_SIGNALS\b|signals\b|Q_OBJECT\b|//|/\*)")
PLAIN_COMMENT = re.compile(r"^(\s*)//(?![/!@])(.*)$")
# //@{ and //@}: the comment before the first member of the group documents them all.
GROUP_MARK = re.compile(r"^(\s*)//(@[{}])\s*$")
SNIPPET_MARK = re.compile(r"^<!-- snippet: (\S+)((?: \S+)+) -->\s*$")


def code_and_comment(line):
    """Splits LINE at a `//` outside string and character literals; (line, None) when none."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i], line[i:]
        i += 1
    return line, None


def trailing_documents(code):
    """True when CODE (the part before a trailing comment) declares a member or enumerator."""
    text = code.strip()
    if not text or text.startswith(("#", "}", "{")) or text.endswith("{"):
        return False
    return text.endswith((";", ",")) or re.fullmatch(r"\w+(\s*=\s*[^;{}]+)?", text) is not None


def filter_header(lines, group):
    out = []
    trailing_column = None  # column of the last trailing comment turned into ///<
    i = 0
    while i < len(lines):
        line = lines[i]
        mark = GROUP_MARK.match(line)
        if mark:
            out.append(mark.group(1) + "///" + mark.group(2))
            trailing_column = None
            i += 1
            continue
        match = PLAIN_COMMENT.match(line)
        if match:
            block_end = i
            while block_end < len(lines) and PLAIN_COMMENT.match(lines[block_end]):
                block_end += 1
            block = lines[i:block_end]
            following = lines[block_end] if block_end < len(lines) else ""
            continues = trailing_column is not None and len(match.group(1)) == trailing_column
            if continues:
                out.extend(PLAIN_COMMENT.sub(r"\1///<\2", l, count=1) for l in block)
            elif following.strip() and not NOT_DECLARATION.match(following):
                out.extend(PLAIN_COMMENT.sub(r"\1///\2", l, count=1) for l in block)
            else:
                out.extend(block)
            trailing_column = None
            i = block_end
            continue
        code, comment = code_and_comment(line)
        trailing_column = None
        if comment is not None and not comment.startswith(("///", "//!")) and \
                trailing_documents(code):
            trailing_column = len(code)
            line = code + "///<" + comment[2:]
        out.append(line)
        i += 1
    return with_group(out, group)


def with_group(lines, group):
    """Opens GROUP on the brace of the first namespace and closes it at that namespace's end."""
    if not group:
        return lines
    opened = None
    for n, line in enumerate(lines):
        if opened is None and re.match(r"^namespace\s+\w+", line):
            brace = n if "{" in line else n + 1
            if brace < len(lines) and lines[brace].strip().startswith("{") or "{" in line:
                lines[brace] = lines[brace] + " /** \\addtogroup " + group + " */ /** @{ */"
                opened = brace
    if opened is None:
        return lines
    for n in range(len(lines) - 1, opened, -1):
        if re.match(r"^}\s*(//.*)?$", lines[n]):
            lines[n] = "/** @} */ " + lines[n]
            break
    return lines


def filter_markdown(lines):
    """Replaces each marked code block by the \\snippet it is a copy of."""
    out = []
    i = 0
    while i < len(lines):
        mark = SNIPPET_MARK.match(lines[i])
        if mark and i + 1 < len(lines) and lines[i + 1].startswith("```"):
            end = i + 2
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            names = mark.group(2).split()
            out.extend("\\snippet %s %s" % (mark.group(1), name) for name in names)
            out.extend([""] * (end + 1 - i - len(names)))
            i = end + 1
            continue
        out.append(lines[i])
        i += 1
    return out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if path.endswith(".h"):
        folder = os.path.basename(os.path.dirname(os.path.abspath(path)))
        group = folder if os.path.basename(os.path.dirname(os.path.dirname(
            os.path.abspath(path)))) == "src" else None
        lines = filter_header(lines, group)
    elif path.endswith(".md"):
        lines = filter_markdown(lines)
    sys.stdout.write("\n".join(lines))


if __name__ == "__main__":
    main()

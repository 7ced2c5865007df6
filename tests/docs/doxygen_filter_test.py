#!/usr/bin/env python3
"""The Doxygen input filter: which comments become documentation, and what it leaves alone."""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, "docs"))
import doxygen_filter  # noqa: E402

# (name, header lines, expected lines) with no group, so only the comment rules apply.
HEADER_CASES = [
    ("leading block documents the declaration",
     ["  // Reads the file.", "  // Twice.", "  bool Update();"],
     ["  /// Reads the file.", "  /// Twice.", "  bool Update();"]),
    ("a blank line after the block: a plain comment",
     ["// What this header is for.", "", "class A;"],
     ["// What this header is for.", "", "class A;"]),
    ("before an access label or a directive: a plain comment",
     ["  // Slots.", "public Q_SLOTS:", "// Guard.", "#include <x.h>"],
     ["  // Slots.", "public Q_SLOTS:", "// Guard.", "#include <x.h>"]),
    ("trailing comment after a member and an enumerator",
     ["  int index; // position", "  Last = 2 // the end"],
     ["  int index; ///< position", "  Last = 2 ///< the end"]),
    ("a trailing comment continued on the next line, aligned with it",
     ["  Err = 1, // the input", "           // cannot be used", "  int x;"],
     ["  Err = 1, ///< the input", "           ///< cannot be used", "  int x;"]),
    ("closing braces, strings and Doxygen comments are left alone",
     ["} // namespace nori", '  const char* u = "a//b"; /// done', "  /// kept", "  int y;"],
     ["} // namespace nori", '  const char* u = "a//b"; /// done', "  /// kept", "  int y;"]),
    ("a comment in a string is not a trailing comment",
     ['  const char* u = "http://x";'],
     ['  const char* u = "http://x";']),
    ("group marks",
     ["  //@{", "  // Shared.", "  void a();", "  void b();", "  //@}"],
     ["  ///@{", "  /// Shared.", "  void a();", "  void b();", "  ///@}"]),
]


class HeaderComments(unittest.TestCase):
    def test_cases(self):
        for name, lines, expected in HEADER_CASES:
            with self.subTest(name):
                self.assertEqual(doxygen_filter.filter_header(list(lines), None), expected)

    def test_group_wraps_the_namespace_and_keeps_line_numbers(self):
        lines = ["#pragma once", "namespace nori", "{", "// A.", "class A;", "} // namespace nori"]
        out = doxygen_filter.filter_header(list(lines), "chart")
        self.assertEqual(len(out), len(lines))
        self.assertEqual(out[2], "{ /** \\addtogroup chart */ /** @{ */")
        self.assertEqual(out[5], "/** @} */ } // namespace nori")
        self.assertEqual(out[3], "/// A.")


class ReadmeSnippets(unittest.TestCase):
    def test_marked_block_becomes_snippets_on_the_same_lines(self):
        lines = ["Text", "<!-- snippet: docs/snippets/a.cpp a_includes a -->", "```cpp", "x;",
                 "y;", "```", "After"]
        out = doxygen_filter.filter_markdown(list(lines))
        self.assertEqual(len(out), len(lines))
        self.assertEqual(out[1], "\\snippet docs/snippets/a.cpp a_includes")
        self.assertEqual(out[2], "\\snippet docs/snippets/a.cpp a")
        self.assertEqual(out[3:6], ["", "", ""])
        self.assertEqual(out[6], "After")

    def test_unmarked_block_stays(self):
        lines = ["```sh", "scripts/docs", "```"]
        self.assertEqual(doxygen_filter.filter_markdown(list(lines)), lines)


if __name__ == "__main__":
    sys.exit(unittest.main())

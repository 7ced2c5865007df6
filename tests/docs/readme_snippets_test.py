#!/usr/bin/env python3
"""readme_snippets.py: a README block that drifts from its snippet file is found and rewritten."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "docs", "readme_snippets.py")

SOURCE = """int main()
{
  //! [head]
#include "A.h"
  //! [head]
  //! [body]
  a.Run();
  if (a.Done())
  {
    return 0;
  }
  //! [body]
}
"""
# The two regions, each without its common indentation, joined by one blank line.
BLOCK = ['#include "A.h"', "", "a.Run();", "if (a.Done())", "{", "  return 0;", "}"]


def readme(block):
    return "\n".join(["# Tour", "<!-- snippet: s.cpp head body -->", "```cpp"] + block +
                     ["```", "End", ""])


class ReadmeSnippets(unittest.TestCase):
    def run_tool(self, mode, text):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "s.cpp"), "w") as f:
                f.write(SOURCE)
            path = os.path.join(root, "README.md")
            with open(path, "w") as f:
                f.write(text)
            result = subprocess.run([sys.executable, TOOL, mode, path], capture_output=True,
                                    text=True)
            with open(path) as f:
                return result.returncode, f.read()

    def test_check(self):
        cases = [
            ("equal blocks pass", BLOCK, 0),
            ("a changed line fails", BLOCK[:2] + ["a.Stop();"] + BLOCK[3:], 1),
            ("a missing line fails", BLOCK[:-1], 1),
            ("an empty block fails", [], 1),
        ]
        for name, block, status in cases:
            with self.subTest(name):
                self.assertEqual(self.run_tool("check", readme(block))[0], status)

    def test_write_restores_the_block_and_keeps_the_rest(self):
        status, text = self.run_tool("write", readme(["stale();"]))
        self.assertEqual(status, 0)
        self.assertEqual(text, readme(BLOCK))

    def test_a_readme_without_blocks_fails(self):
        self.assertEqual(self.run_tool("check", "# Nothing\n")[0], 1)


if __name__ == "__main__":
    sys.exit(unittest.main())

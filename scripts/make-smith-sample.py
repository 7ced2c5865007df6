#!/usr/bin/env python3
"""Writes data/smith_resonant_load.csv: the reflection coefficient of a series RLC load on a
50 ohm line, swept across its resonance, in the Smith chart data layout (a header line, then one
row per frequency: frequency, real part, imaginary part, and the return loss as an extra column).

Model: Z = R + j(wL - 1/(wC)), Gamma = (Z - Z0) / (Z + Z0). With R = 40 ohm the locus follows the
circle of constant normalised resistance 0.8, from capacitive (lower half) through the real axis
at resonance to inductive (upper half).

Usage: scripts/make-smith-sample.py [output path]   (default: data/smith_resonant_load.csv)
"""

import math
import os
import sys

Z0 = 50.0
R = 40.0  # ohm
L = 20e-9  # henry
F_RES = 1.0e9  # hertz
C = 1.0 / ((2.0 * math.pi * F_RES) ** 2 * L)
F_START = 0.6e9
F_STOP = 1.6e9
POINTS = 41


def reflection(freq):
    w = 2.0 * math.pi * freq
    z = complex(R, w * L - 1.0 / (w * C))
    return (z - Z0) / (z + Z0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "data", "smith_resonant_load.csv")
    path = sys.argv[1] if len(sys.argv) > 1 else default
    lines = ["Frequency (GHz),Re(Gamma),Im(Gamma),Return loss (dB)"]
    for i in range(POINTS):
        freq = F_START + (F_STOP - F_START) * i / (POINTS - 1)
        gamma = reflection(freq)
        loss = -20.0 * math.log10(abs(gamma))
        lines.append("%.3f,%.6f,%.6f,%.3f" % (freq / 1e9, gamma.real, gamma.imag, loss))
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

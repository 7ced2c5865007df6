#!/usr/bin/env python3
"""Writes the bundled network parameter samples from closed-form circuit models:

data/bandpass_filter.s2p: a third-order Butterworth band-pass filter, 2.4 GHz centre, 300 MHz
  bandwidth, between 50 ohm ports: series L1 C1 resonator, shunt L2 C2 resonator, series L3 C3
  resonator, element values from the low-pass prototype g = (1, 2, 1); each inductor carries a
  series resistance for a resonator Q of 150. Cascaded as ABCD matrices, S from ABCD at R0 = 50:
  S11 = (A + B/R0 - C R0 - D) / d, S21 = 2 / d, S12 = 2 (AD - BC) / d,
  S22 = (-A + B/R0 - C R0 + D) / d, d = A + B/R0 + C R0 + D.
  Version 1, "# GHz S DB R 50", 1.8 to 3.0 GHz in 5 MHz steps.

data/antenna_feed.s1p: a resonant antenna (series RLC: 73 ohm, resonance 2.45 GHz, Q 8) fed
  through a quarter-wave transformer of sqrt(50 * 73) ohm, matched at 2.45 GHz:
  Zin = Zt (ZL + j Zt tan(bl)) / (Zt + j ZL tan(bl)), bl = (pi / 2) f / f0,
  Gamma = (Zin - 50) / (Zin + 50). Version 1, "# MHz S RI R 50", 2.0 to 2.9 GHz in 5 MHz steps.

Usage: scripts/make-touchstone-samples.py [output folder]   (default: data/)
"""

import cmath
import math
import os
import sys

R0 = 50.0


def matmul(a, b):
    return [[a[0][0] * b[0][0] + a[0][1] * b[1][0], a[0][0] * b[0][1] + a[0][1] * b[1][1]],
            [a[1][0] * b[0][0] + a[1][1] * b[1][0], a[1][0] * b[0][1] + a[1][1] * b[1][1]]]


def series(z):
    return [[1.0, z], [0.0, 1.0]]


def shunt(y):
    return [[1.0, 0.0], [y, 1.0]]


def s_from_abcd(m):
    a, b, c, d = m[0][0], m[0][1], m[1][0], m[1][1]
    den = a + b / R0 + c * R0 + d
    s11 = (a + b / R0 - c * R0 - d) / den
    s21 = 2.0 / den
    s12 = 2.0 * (a * d - b * c) / den
    s22 = (-a + b / R0 - c * R0 + d) / den
    return s11, s21, s12, s22


def bandpass(freq):
    f0, bw, q = 2.4e9, 0.3e9, 150.0
    w0 = 2 * math.pi * f0
    dw = 2 * math.pi * bw
    w = 2 * math.pi * freq
    g1, g2, g3 = 1.0, 2.0, 1.0

    def series_resonator(g):
        ls = g * R0 / dw
        cs = 1.0 / (w0 * w0 * ls)
        return complex(w0 * ls / q, w * ls - 1.0 / (w * cs))

    lp = R0 * dw / (g2 * w0 * w0)
    cp = 1.0 / (w0 * w0 * lp)
    shunt_y = 1.0 / complex(w0 * lp / q, w * lp) + 1j * w * cp
    m = matmul(matmul(series(series_resonator(g1)), shunt(shunt_y)), series(series_resonator(g3)))
    return s_from_abcd(m)


def antenna(freq):
    f0, r, q = 2.45e9, 73.0, 8.0
    w0 = 2 * math.pi * f0
    w = 2 * math.pi * freq
    l = q * r / w0
    c = 1.0 / (w0 * w0 * l)
    zl = complex(r, w * l - 1.0 / (w * c))
    zt = math.sqrt(R0 * r)
    t = math.tan(math.pi / 2 * freq / f0)
    zin = zt * (zl + 1j * zt * t) / (zt + 1j * zl * t)
    return (zin - R0) / (zin + R0)


def db_angle(c):
    return "%.9g %.9g" % (20 * math.log10(abs(c)), math.degrees(cmath.phase(c)))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    with open(os.path.join(folder, "bandpass_filter.s2p"), "w") as out:
        out.write("! Third-order Butterworth band-pass filter, 2.4 GHz, 300 MHz bandwidth, Q 150\n")
        out.write("! written by scripts/make-touchstone-samples.py\n")
        out.write("# GHz S DB R 50\n")
        out.write("! freq |S11| dB ang(S11) |S21| dB ang(S21) |S12| dB ang(S12) |S22| dB ang(S22)\n")
        for k in range(241):
            f = 1.8e9 + 5e6 * k
            out.write("%.6g %s\n" % (f / 1e9, " ".join(db_angle(c) for c in bandpass(f))))
    with open(os.path.join(folder, "antenna_feed.s1p"), "w") as out:
        out.write("! Resonant antenna (73 ohm, 2.45 GHz, Q 8) behind a quarter-wave transformer\n")
        out.write("! written by scripts/make-touchstone-samples.py\n")
        out.write("# MHz S RI R 50\n")
        for k in range(181):
            f = 2.0e9 + 5e6 * k
            g = antenna(f)
            out.write("%.6g %.12g %.12g\n" % (f / 1e6, g.real, g.imag))


if __name__ == "__main__":
    main()

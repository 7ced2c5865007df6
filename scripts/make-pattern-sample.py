#!/usr/bin/env python3
"""Writes data/pattern_patch.csv: the far-field power gain (linear, not dB) of a rectangular
microstrip patch on a finite ground plane, in the pattern table layout (theta rows, one column
per phi named Phi=<degrees>).

Front hemisphere: the cavity model of two radiating slots, E-theta ~ cos(Y) sinc(X) cos(phi) and
E-phi ~ -cos(Y) sinc(X) cos(theta) sin(phi), with X = (k W / 2) sin(theta) sin(phi) and
Y = (k L / 2) sin(theta) cos(phi). Back hemisphere: the mirrored front pattern, tapered to a
front-to-back ratio of about 17 dB, as a finite ground plane gives. Edge diffraction of the ground
plane fills the nulls at about -20 dB. Peak gain 6.5 dBi.

Usage: scripts/make-pattern-sample.py [OUTPUT]
"""
import math
import sys

K_L_HALF = 1.04  # k L / 2 for a patch about a third of a free-space wavelength long
K_W_HALF = 1.26  # k W / 2 for a width of about 0.4 wavelengths
BACK_RATIO = 0.02
DIFFRACTION_FLOOR = 0.01
PEAK_GAIN = 10 ** (6.5 / 10)
STEP = 5


def sinc(x):
    return 1.0 if abs(x) < 1e-12 else math.sin(x) / x


def front_power(theta, phi):
    st, ct = math.sin(theta), math.cos(theta)
    sp, cp = math.sin(phi), math.cos(phi)
    common = math.cos(K_L_HALF * st * cp) * sinc(K_W_HALF * st * sp)
    e_theta = common * cp
    e_phi = -common * ct * sp
    return e_theta ** 2 + e_phi ** 2


def gain(theta_deg, phi_deg):
    theta = math.radians(theta_deg)
    phi = math.radians(phi_deg)
    if theta_deg <= 90:
        power = front_power(theta, phi)
    else:
        taper = BACK_RATIO + (1 - BACK_RATIO) * math.cos(theta - math.pi / 2) ** 4
        power = front_power(math.pi - theta, phi) * taper
    return PEAK_GAIN * (power + DIFFRACTION_FLOOR) / (1 + DIFFRACTION_FLOOR)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "data/pattern_patch.csv"
    thetas = range(0, 181, STEP)
    phis = range(0, 361, STEP)
    with open(path, "w", newline="\n") as out:
        out.write("Theta," + ",".join("Phi=%d" % p for p in phis) + "\n")
        for t in thetas:
            out.write("%d," % t + ",".join("%.6g" % gain(t, p) for p in phis) + "\n")


if __name__ == "__main__":
    main()

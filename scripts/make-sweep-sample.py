#!/usr/bin/env python3
"""Writes data/sweep_sample.csv: the far field of a 2.45 GHz rectangular patch antenna over a
small frequency sweep, in the result-file layout (name || unit || KEY/VALUE header fields, key
columns first).

Model: cavity model of a patch on a finite ground plane. Both hemispheres follow the two-slot
array factor of the front one (mirrored behind the ground plane), weighted by a smooth ground-plane
factor that falls from 1 at broadside through -6 dB at the horizon to -16 dB at the back, so the
pattern stays continuous across the horizon as a finite ground plane makes it. Directivity comes from integrating the pattern over the sphere; gain adds a mismatch and
loss efficiency that peaks at resonance.

Usage: scripts/make-sweep-sample.py [output path]   (default: data/sweep_sample.csv)
"""

import math
import os
import sys

C0 = 299792458.0
PATCH_W = 0.0373  # radiating edge width, m
PATCH_L = 0.0290  # resonant length, m
F_RES = 2.45  # GHz
Q_FACTOR = 40.0
RAD_EFFICIENCY = 0.82
BACK_LOBE = 10.0 ** (-16.0 / 10.0)
FLOOR = 1e-4  # keeps nulls finite (-40 dB below the peak)

FREQS = [round(2.40 + 0.01 * i, 2) for i in range(11)]
THETAS = list(range(0, 181, 5))
PHIS = list(range(0, 360, 15))


def intensity(freq_ghz, theta_deg, phi_deg):
    """Radiation intensity, arbitrary scale."""
    k = 2.0 * math.pi * freq_ghz * 1e9 / C0
    t = math.radians(theta_deg)
    p = math.radians(phi_deg)
    # Finite ground plane: continuous weight, 1 at broadside, 1/4 at the horizon, BACK_LOBE behind.
    weight = BACK_LOBE + (1.0 - BACK_LOBE) * ((1.0 + math.cos(t)) / 2.0) ** 2
    if t > math.pi / 2.0:
        t = math.pi - t
    x = 0.5 * k * PATCH_W * math.sin(t) * math.sin(p)
    y = 0.5 * k * PATCH_L * math.sin(t) * math.cos(p)
    af = (math.sin(x) / x if abs(x) > 1e-12 else 1.0) * math.cos(y)
    e2 = af * af * (math.cos(p) ** 2 + (math.cos(t) * math.sin(p)) ** 2)
    return e2 * weight + FLOOR


def directivity_table(freq_ghz):
    """Directivity (linear) at every (theta, phi) of the grid, from a fine numerical integral."""
    n_t, n_p = 180, 180
    total = 0.0
    dt, dp = math.pi / n_t, 2.0 * math.pi / n_p
    for i in range(n_t):
        t = (i + 0.5) * dt
        for j in range(n_p):
            total += intensity(freq_ghz, math.degrees(t), math.degrees(j * dp)) * math.sin(t)
    p_rad = total * dt * dp
    return {
        (th, ph): 4.0 * math.pi * intensity(freq_ghz, th, ph) / p_rad
        for th in THETAS
        for ph in PHIS
    }


def efficiency(freq_ghz):
    detune = Q_FACTOR * (freq_ghz / F_RES - F_RES / freq_ghz)
    mismatch = 1.0 / (1.0 + detune * detune)
    return RAD_EFFICIENCY * (0.15 + 0.85 * mismatch)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sweep_sample.csv")
    lines = [
        "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,"
        "Gain || dBi || VALUE,Directivity || dBi || VALUE,GainLinear || || VALUE"
    ]
    for f in FREQS:
        d_table = directivity_table(f)
        eff = efficiency(f)
        for th in THETAS:
            for ph in PHIS:
                d = d_table[(th, ph)]
                g = d * eff
                lines.append(
                    "%g,%d,%d,%.4f,%.4f,%.6g"
                    % (f, th, ph, 10.0 * math.log10(g), 10.0 * math.log10(d), g)
                )
    with open(out, "w", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

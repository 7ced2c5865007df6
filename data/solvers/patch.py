#!/usr/bin/python3
"""Coarse microstrip patch antenna for openEMS (FDTD): a lumped 50 ohm feed, the far field at two
frequencies through the near-field to far-field transform, the port voltage and current, and a
frequency-domain E-field dump on a plane through the substrate. Run by scripts/simulate, which
copies the outputs next to this file.

    patch.py SIMULATION_FOLDER
"""
import os
import sys

import numpy as np

# Debian 12's python3-openems still uses names numpy 1.24 removed.
np.float = float
np.int = int

from CSXCAD import ContinuousStructure  # noqa: E402
from CSXCAD.SmoothMeshLines import SmoothMeshLines  # noqa: E402
from openEMS import openEMS  # noqa: E402
from openEMS.physical_constants import C0  # noqa: E402

sim_path = os.path.abspath(sys.argv[1])
unit = 1e-3  # millimetres

patch_w, patch_l = 32.0, 40.0  # along x (resonant), along y
sub_w, sub_l, sub_h, sub_eps = 60.0, 60.0, 1.524, 3.38
feed_x = -6.0
f0, fc = 2e9, 1e9  # Gaussian pulse: 1 GHz to 3 GHz
sim_box = [200.0, 200.0, 150.0]
# A fixed number of timesteps: the energy end criterion is checked on wall-clock reports, which
# makes runs differ.
timesteps = 12000

fdtd = openEMS(NrTS=timesteps, EndCriteria=0)
fdtd.SetGaussExcite(f0, fc)
fdtd.SetBoundaryCond(['MUR'] * 6)
csx = ContinuousStructure()
fdtd.SetCSX(csx)
mesh = csx.GetGrid()
mesh.SetDeltaUnit(unit)
resolution = C0 / (f0 + fc) / unit / 20  # lambda / 20 in air

patch = csx.AddMetal('patch')
patch.AddBox([-patch_w / 2, -patch_l / 2, sub_h], [patch_w / 2, patch_l / 2, sub_h], priority=10)
substrate = csx.AddMaterial('substrate', epsilon=sub_eps)
substrate.AddBox([-sub_w / 2, -sub_l / 2, 0], [sub_w / 2, sub_l / 2, sub_h], priority=0)
ground = csx.AddMetal('ground')
ground.AddBox([-sub_w / 2, -sub_l / 2, 0], [sub_w / 2, sub_l / 2, 0], priority=10)
port = fdtd.AddLumpedPort(1, 50, [feed_x, 0, 0], [feed_x, 0, sub_h], 'z', 1.0, priority=5)

x = [-sim_box[0] / 2, sim_box[0] / 2, -sub_w / 2, sub_w / 2, -patch_w / 2, patch_w / 2, feed_x]
y = [-sim_box[1] / 2, sim_box[1] / 2, -sub_l / 2, sub_l / 2, -patch_l / 2, patch_l / 2, 0]
z = [-sim_box[2] / 3, sim_box[2] * 2 / 3] + list(np.linspace(0, sub_h, 4))
mesh.SetLines('x', SmoothMeshLines(np.array(x), resolution / 2, 1.4))
mesh.SetLines('y', SmoothMeshLines(np.array(y), resolution / 2, 1.4))
mesh.SetLines('z', SmoothMeshLines(np.array(z), resolution, 1.4))

nf2ff = fdtd.CreateNF2FFBox()
# The frequency-domain E field at f0 on the plane half way through the substrate.
dump = csx.AddDump('Ef', dump_type=10, file_type=0, frequency=[f0])
dump.AddBox([-sub_w / 2, -sub_l / 2, sub_h / 2], [sub_w / 2, sub_l / 2, sub_h / 2])

fdtd.Run(sim_path, cleanup=True, verbose=0, numThreads=4)

theta = np.arange(0.0, 181.0, 5.0)
phi = np.arange(0.0, 356.0, 5.0)
nf2ff.CalcNF2FF(sim_path, [f0, 2.1e9], theta, phi, center=[0, 0, sub_h * unit],
                outfile='nf2ff.h5')

# openEMS's own reading of the port, for comparison: S11 against the port's 50 ohms and the input
# impedance over the excited band.
freq = np.linspace(f0 - fc * 0.8, f0 + fc * 0.8, 81)
port.CalcPort(sim_path, freq)
s11 = port.uf_ref / port.uf_inc
zin = port.uf_tot / port.if_tot
with open(os.path.join(sim_path, 'port_1_openems.txt'), 'w') as out:
    out.write('% openEMS CalcPort of port 1: f/Hz, Re S11, Im S11, Re Zin, Im Zin\n')
    for row in zip(freq, s11.real, s11.imag, zin.real, zin.imag):
        out.write('\t'.join('%.12g' % v for v in row) + '\n')

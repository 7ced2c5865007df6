#pragma once

// Conversions between network parameter kinds and the curves derived from them. Pure functions:
// inputs in, result out. Matrices are square, row-major, held in a std::vector (N x N entries).
// Waves are power waves: with the reference Zr of a port, a = (V + Zr I) / (2 sqrt(Re Zr)) and
// b = (V - conj(Zr) I) / (2 sqrt(Re Zr)); for real references they are the usual travelling waves.
// A singular step (for example Z of an open circuit) gives non-finite entries, never a throw.

#include "noriExport.h"

#include <complex>
#include <vector>

namespace nori
{

/// A complex number.
using Complex = std::complex<double>;
/// A square complex matrix, row-major (entry (i, j) at i * N + j).
using ComplexMatrix = std::vector<Complex>;

/// Order N of a square matrix of M.size() entries (0 when the size is not a square).
NORI_EXPORT int matrixOrder(const ComplexMatrix& m);

/// Inverse of M by Gauss-Jordan elimination with partial pivoting; all entries NaN when M is
/// singular.
NORI_EXPORT ComplexMatrix invert(const ComplexMatrix& m);

/// Z from S: Z = F^-1 (I - S)^-1 (S Zr + Zr*) F, Zr = diag(refs), F = diag(1 / (2 sqrt(Re Zr))).
NORI_EXPORT ComplexMatrix sToZ(const ComplexMatrix& s, const std::vector<Complex>& refs);
/// S from Z: S = F (Z - Zr*) (Z + Zr)^-1 F^-1.
NORI_EXPORT ComplexMatrix zToS(const ComplexMatrix& z, const std::vector<Complex>& refs);
/// Y from S: Y = F^-1 (S Zr + Zr*)^-1 (I - S) F.
NORI_EXPORT ComplexMatrix sToY(const ComplexMatrix& s, const std::vector<Complex>& refs);
/// S from Y: S = F (I - Zr* Y) (I + Zr Y)^-1 F^-1.
NORI_EXPORT ComplexMatrix yToS(const ComplexMatrix& y, const std::vector<Complex>& refs);
/// Y from Z: Y = Z^-1.
NORI_EXPORT ComplexMatrix zToY(const ComplexMatrix& z);
/// Z from Y: Z = Y^-1.
NORI_EXPORT ComplexMatrix yToZ(const ComplexMatrix& y);

/// H of a two-port from Z: h11 = det Z / z22, h12 = z12 / z22, h21 = -z21 / z22, h22 = 1 / z22.
NORI_EXPORT ComplexMatrix zToH(const ComplexMatrix& z);
/// Z of a two-port from H: z11 = det H / h22, z12 = h12 / h22, z21 = -h21 / h22, z22 = 1 / h22.
NORI_EXPORT ComplexMatrix hToZ(const ComplexMatrix& h);
/// G of a two-port from Y: g11 = det Y / y22, g12 = y12 / y22, g21 = -y21 / y22, g22 = 1 / y22.
NORI_EXPORT ComplexMatrix yToG(const ComplexMatrix& y);
/// Y of a two-port from G: y11 = det G / g22, y12 = g12 / g22, y21 = -g21 / g22, y22 = 1 / g22.
NORI_EXPORT ComplexMatrix gToY(const ComplexMatrix& g);
/// H of a two-port from S: H = [V1; I2] [I1; V2]^-1, the rows of the port voltages and currents
/// per unit incident wave (exists where Z or Y does not, for a series element or a through line).
NORI_EXPORT ComplexMatrix sToH(const ComplexMatrix& s, const std::vector<Complex>& refs);
/// S of a two-port from H, from V1 - h11 I1 - h12 V2 = 0 and I2 - h21 I1 - h22 V2 = 0 written in
/// waves.
NORI_EXPORT ComplexMatrix hToS(const ComplexMatrix& h, const std::vector<Complex>& refs);
/// G of a two-port from S: G = [I1; V2] [V1; I2]^-1 (see sToH).
NORI_EXPORT ComplexMatrix sToG(const ComplexMatrix& s, const std::vector<Complex>& refs);
/// S of a two-port from G, from I1 - g11 V1 - g12 I2 = 0 and V2 - g21 V1 - g22 I2 = 0 written in
/// waves.
NORI_EXPORT ComplexMatrix gToS(const ComplexMatrix& g, const std::vector<Complex>& refs);

/// Chain (ABCD) matrix of a two-port from S: [V1; I1] = [A B; C D] [V2; -I2], currents into the
/// ports, so that cascaded two-ports multiply; ABCD = [V1; I1] [V2; -I2]^-1 of the rows per unit
/// incident wave (see sToH). Entries: A and D plain, B ohms, C siemens.
NORI_EXPORT ComplexMatrix sToAbcd(const ComplexMatrix& s, const std::vector<Complex>& refs);
/// Transfer (T) matrix of a two-port from S, at the references of S: [a1; b1] = T [b2; a2], so
/// that cascaded two-ports multiply: T = [1, -S22; S11, -det S] / S21 (non-finite for S21 = 0).
NORI_EXPORT ComplexMatrix sToT(const ComplexMatrix& s);

/// S referenced to TO from S referenced to FROM: through Z, or through Y where Z does not exist
/// (an open port).
NORI_EXPORT ComplexMatrix renormalise(
  const ComplexMatrix& s, const std::vector<Complex>& from, const std::vector<Complex>& to);

/// Magnitude in dB: 20 log10 |c| (-inf for 0).
NORI_EXPORT double magnitudeDb(Complex c);
/// Phase in degrees, wrapped to (-180, 180].
NORI_EXPORT double phaseDeg(Complex c);
/// PHASES (degrees) unwrapped: each step of more than 180 degrees from the previous value is
/// brought back by whole turns (a step of exactly 180 is kept).
NORI_EXPORT std::vector<double> unwrapPhaseDeg(const std::vector<double>& phasesDeg);
/// Group delay in seconds of a transfer sampled at FREQUENCIES (hertz): -d(phase)/d(omega), from
/// the unwrapped phase in degrees; central differences inside, one-sided at the ends (NaN for a
/// single point).
NORI_EXPORT std::vector<double> groupDelay(
  const std::vector<double>& frequencies, const std::vector<double>& unwrappedPhaseDeg);
/// VSWR of a reflection coefficient: (1 + |gamma|) / (1 - |gamma|); +inf for |gamma| >= 1.
NORI_EXPORT double vswr(Complex gamma);
/// Return loss in dB: -20 log10 |gamma| (positive for a passive load).
NORI_EXPORT double returnLossDb(Complex gamma);
/// Impedance of a load of reflection coefficient GAMMA at reference ZR:
/// Z = (Zr* + gamma Zr) / (1 - gamma); Zr (1 + gamma) / (1 - gamma) for a real Zr.
NORI_EXPORT Complex inputImpedance(Complex gamma, Complex zr);
/// Admittance of that load, 1 / inputImpedance (siemens).
NORI_EXPORT Complex inputAdmittance(Complex gamma, Complex zr);
/// Reflection coefficient of a load Z at reference ZR: (Z - Zr*) / (Z + Zr).
NORI_EXPORT Complex reflectionCoefficient(Complex z, Complex zr);

} // namespace nori

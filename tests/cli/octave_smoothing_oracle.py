#!/usr/bin/python3
"""Fractional-octave smoothing of quarvel-cli against numpy's own computation of the definition:
at f, the power mean of |H|^2 over the bins in [f*2^(-1/2N), f*2^(1/2N)] and the phase of the
complex mean, for a comb (a direct sound and one reflection) written as a float WAV by scipy."""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile

CLI = sys.argv[1]
RATE, N = 48000, 16384


def bands_per_octave(fraction, f):
    if fraction != "var":
        return float(fraction)
    if f <= 100:
        return 48.0
    if f >= 10000:
        return 3.0
    return 48.0 * (3.0 / 48.0) ** (math.log10(f / 100.0) / 2.0)


def definition(h, fraction):
    freqs = np.arange(len(h)) * RATE / N
    level, phase, defined = np.empty(len(h)), np.empty(len(h)), np.empty(len(h), dtype=bool)
    for k, f in enumerate(freqs):
        half = 1.0 / (2.0 * bands_per_octave(fraction, f))
        inside = (freqs >= f * 2.0 ** -half) & (freqs <= f * 2.0 ** half)
        level[k] = 10 * np.log10(np.mean(np.abs(h[inside]) ** 2) / 32768.0 ** 2)
        mean = np.mean(h[inside])
        phase[k] = np.degrees(np.angle(mean))
        # Where the phasors of the band cancel, the angle of their mean is rounding noise.
        defined[k] = abs(mean) > 1e-9 * math.sqrt(np.mean(np.abs(h[inside]) ** 2))
    return level, phase, defined


def main():
    x = np.zeros(N, dtype=np.float32)
    x[480] = 0.5
    x[480 + 96] = -0.4  # a reflection 2 ms later, inverted
    worst_all = 0.0
    with tempfile.TemporaryDirectory() as d:
        wav = os.path.join(d, "comb.wav")
        scipy.io.wavfile.write(wav, RATE, x)
        h = np.fft.rfft(x.astype(np.float64), N)
        for fraction in ["1", "3", "6", "12", "24", "48", "var"]:
            frd = os.path.join(d, "out.frd")
            subprocess.run([CLI, "response", wav, "--frd", frd, "--window", "full", "--fft", str(N),
                            "--octave", fraction], check=True, capture_output=True)
            rows = np.loadtxt(frd, comments="*")
            level, phase, defined = definition(h, fraction)
            k = np.rint(rows[:, 0] * N / RATE).astype(int)
            worst = np.max(np.abs(rows[:, 1] - level[k]))
            worst_phase = np.max(np.abs((rows[:, 2] - phase[k] + 180) % 360 - 180)[defined[k]])
            label = "variable" if fraction == "var" else f"1/{fraction}"
            print(f"{label} octave: {len(k)} bins, worst level error {worst:.3g} dB, phase {worst_phase:.3g} deg")
            if worst > 0.01 or worst_phase > 1e-4:
                print("FAILED", file=sys.stderr)
                return 1
            worst_all = max(worst_all, worst)
    print(f"worst over all fractions: {worst_all:.3g} dB")
    return 0


if __name__ == "__main__":
    sys.exit(main())

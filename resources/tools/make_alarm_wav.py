#!/usr/bin/env python3
"""Writes alarm.wav, the reminder window's chime: two soft bell strokes, a third apart.

    python3 resources/tools/make_alarm_wav.py resources/alarm.wav

16-bit mono PCM at 22,050 Hz, about 1.6 seconds. Only the standard library is used, and
the output is the same byte for byte on every run.
"""
import math
import struct
import sys
import wave

RATE = 22050
LENGTH = 1.6  # seconds

# A bell stroke: a fundamental with two inharmonic partials, each dying away at its own rate.
PARTIALS = ((1.0, 1.00, 3.2), (2.76, 0.45, 6.0), (5.40, 0.20, 9.5))  # ratio, level, decay per second
STROKES = ((0.00, 1318.51), (0.38, 1046.50))  # start (s), fundamental (Hz): E6 then C6
ATTACK = 0.006  # seconds of fade-in, so a stroke starts without a click


def sample(t):
    value = 0.0
    for start, pitch in STROKES:
        u = t - start
        if u < 0:
            continue
        envelope = min(1.0, u / ATTACK)
        for ratio, level, decay in PARTIALS:
            value += envelope * level * math.exp(-decay * u) * math.sin(2 * math.pi * pitch * ratio * u)
    return value


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "alarm.wav"
    n = int(RATE * LENGTH)
    raw = [sample(i / RATE) for i in range(n)]
    peak = max(abs(v) for v in raw) or 1.0
    fade = int(RATE * 0.05)  # the last 50 ms go smoothly to silence
    frames = bytearray()
    for i, v in enumerate(raw):
        if i >= n - fade:
            v *= (n - i) / fade
        frames += struct.pack("<h", int(round(v / peak * 0.6 * 32767)))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()

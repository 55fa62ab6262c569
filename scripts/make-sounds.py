#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into data/sounds/ as WAV files.

Everything is made here from tones, noise and envelopes (Python's standard library only), so
the sounds are the game's own and come out byte for byte the same on every run:

    python3 scripts/make-sounds.py

The build embeds data/sounds/*.wav into the executable; run the build again after this.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sounds")


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack, release):
    """Linear attack, exponential-ish release to exactly zero at the end."""
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return a * max(0.0, r) ** 2


def tone(freq, seconds, amp=0.5, attack=0.005, release=0.1, harmonics=(1.0,), glide=0.0,
         vibrato=0.0):
    """A tone with the given harmonic weights; `glide` bends the pitch by that many semitones
    over its length."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        frac = i / max(1, n - 1)
        f = freq * 2.0 ** (glide * frac / 12.0)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * 6.0 * i / RATE)
        phase += 2 * math.pi * f / RATE
        s = sum(w * math.sin(phase * (k + 1)) for k, w in enumerate(harmonics))
        out.append(amp * s * envelope(i, n, attack, release))
    return out


def noise(seconds, amp=0.5, attack=0.002, release=0.05, smooth=0.5, seed=1):
    """Noise through a one-pole low-pass (`smooth` near 1 is darker)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    y = 0.0
    for i in range(n):
        y = smooth * y + (1 - smooth) * rng.uniform(-1.0, 1.0)
        out.append(amp * y * envelope(i, n, attack, release))
    return out


def mix(*tracks):
    n = max(len(t) for t, _ in tracks)
    out = [0.0] * n
    for t, offset in tracks:
        start = int(offset * RATE)
        for i, s in enumerate(t):
            if start + i < n + start and start + i < len(out):
                out[start + i] += s
            elif start + i >= len(out):
                out.append(s)
    return out


def seq(*parts):
    """Tracks laid one after another, each given as (samples, gap seconds after it)."""
    tracks = []
    t = 0.0
    for samples, gap in parts:
        tracks.append((samples, t))
        t += len(samples) / RATE + gap
    return mix(*tracks)


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    if peak > 0.98:
        samples = [s * 0.98 / peak for s in samples]
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


BELL = (1.0, 0.0, 0.35, 0.0, 0.15)
SOFT = (1.0, 0.25, 0.08)
REED = (1.0, 0.5, 0.33, 0.25, 0.2)


def effects():
    # A footstep is a soft dull thud, well below the other effects.
    write("step", noise(0.07, amp=0.35, release=0.05, smooth=0.93, seed=7))
    # Coins: a bright two-note chime; each later coin of a pack a whole tone higher.
    for k in range(6):
        base = note(14 + 2 * k)
        write(f"coin{k}", seq((tone(base, 0.06, 0.45, release=0.03, harmonics=BELL), 0.0),
                              (tone(base * 1.5, 0.16, 0.5, release=0.12, harmonics=BELL), 0.0)))
    write("book", seq((tone(note(3), 0.08, 0.4, harmonics=SOFT), 0.0),
                      (tone(note(7), 0.08, 0.4, harmonics=SOFT), 0.0),
                      (tone(note(10), 0.08, 0.4, harmonics=SOFT), 0.0),
                      (tone(note(15), 0.25, 0.45, release=0.2, harmonics=BELL), 0.0)))
    write("vanish", mix((tone(note(22), 0.45, 0.3, attack=0.02, release=0.3, glide=-12,
                              harmonics=BELL), 0.0),
                        (noise(0.45, 0.12, attack=0.05, release=0.3, smooth=0.2, seed=3), 0.0)))
    write("curious", seq((tone(note(-2), 0.09, 0.35, harmonics=SOFT), 0.02),
                         (tone(note(3), 0.14, 0.35, release=0.1, glide=2, harmonics=SOFT), 0.0)))
    # The chase sting: a low stab with a minor second over it, so it reads as danger.
    write("sting", mix((tone(note(-21), 0.55, 0.45, attack=0.003, release=0.4, harmonics=REED), 0.0),
                       (tone(note(-8), 0.55, 0.3, attack=0.003, release=0.4, harmonics=REED), 0.0),
                       (tone(note(-7), 0.55, 0.3, attack=0.003, release=0.4, harmonics=REED), 0.0)))
    write("flee", tone(note(10), 0.4, 0.4, release=0.15, glide=-9, vibrato=0.03, harmonics=SOFT))
    write("ghostCaught", mix((noise(0.05, 0.6, release=0.04, smooth=0.3, seed=5), 0.0),
                             (tone(note(19), 0.3, 0.35, release=0.25, harmonics=BELL), 0.03),
                             (tone(note(26), 0.3, 0.3, release=0.25, harmonics=BELL), 0.08)))
    write("playerCaught", mix((tone(note(-14), 0.7, 0.5, release=0.5, glide=-10, harmonics=REED), 0.0),
                              (noise(0.3, 0.25, release=0.25, smooth=0.7, seed=9), 0.0)))
    write("victory", seq((tone(note(3), 0.12, 0.4, harmonics=BELL), 0.0),
                         (tone(note(7), 0.12, 0.4, harmonics=BELL), 0.0),
                         (tone(note(10), 0.12, 0.4, harmonics=BELL), 0.0),
                         (mix((tone(note(15), 0.8, 0.4, release=0.6, harmonics=BELL), 0.0),
                              (tone(note(10), 0.8, 0.25, release=0.6, harmonics=BELL), 0.0)), 0.0)))
    write("defeat", seq((tone(note(2), 0.25, 0.35, harmonics=REED), 0.02),
                        (tone(note(1), 0.25, 0.35, harmonics=REED), 0.02),
                        (tone(note(0), 0.25, 0.35, harmonics=REED), 0.02),
                        (tone(note(-1), 0.7, 0.35, release=0.5, vibrato=0.01, harmonics=REED), 0.0)))
    write("click", noise(0.03, 0.45, attack=0.001, release=0.025, smooth=0.1, seed=11))


def loop(chords, melody, beat, amp):
    """A seamless loop: one chord per bar of four beats, a plucked melody note per beat (None
    rests); every note ends inside the loop, so its end meets its start."""
    bar = 4 * beat
    length = len(chords) * bar
    track = [0.0] * int(length * RATE)

    def add(samples, at):
        start = int(at * RATE)
        for i, s in enumerate(samples):
            if start + i < len(track):
                track[start + i] += s

    for b, chord in enumerate(chords):
        for semis in chord:
            add(tone(note(semis), bar * 0.98, amp * 0.3, attack=0.4, release=0.6, harmonics=SOFT),
                b * bar)
    for i, semis in enumerate(melody):
        if semis is not None:
            add(tone(note(semis), beat * 0.95, amp * 0.45, attack=0.01, release=beat * 0.8,
                     harmonics=BELL), i * beat)
    return track


def music():
    # Play: A minor, F, C, G at an easy walk.
    write("musicPlay", loop([(-12, -9, -5), (-16, -12, -9), (-21, -17, -14), (-14, -10, -7)],
                            [12, None, 7, 10, 8, None, 5, 7, 7, 3, None, 0, 2, None, 5, None],
                            0.5, 0.5))
    # Menus: slower, brighter, C major to F and back.
    write("musicMenu", loop([(-9, -5, -2), (-16, -9, -4), (-12, -9, -5), (-14, -7, -2)],
                            [15, None, 12, None, 17, None, 15, None, 14, None, 10, None, 12, None, None, None],
                            0.6, 0.5))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    effects()
    music()

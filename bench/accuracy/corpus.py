"""The accuracy corpus: test tones with exact truth, made here, and General
MIDI instruments rendered with FluidSynth (nominal truth: the note's equal-
tempered frequency at A4 = 440 Hz, whatever the soundfont's own tuning)."""
import math
import os
import struct
import subprocess
import wave
from dataclasses import dataclass

import numpy as np

RATE = 44100
SECONDS = 1.2          # length of every corpus file
STEADY_FROM = 0.3      # seconds; frames before are left out of the scores
LEVEL = 0.4            # peak-ish amplitude of the tone (full scale 1.0)

KINDS = ["sine", "harmonic", "missing", "piano", "pluck"]
# Condition: (name, description, noise kind, level in dB below the tone's RMS)
CONDITIONS = [
    ("clean", "no noise", None, None),
    ("white", "white noise 30 dB below", "white", 30.0),
    ("pink", "pink noise 20 dB below", "pink", 20.0),
    ("hum50", "50 Hz hum 20 dB below", "hum50", 20.0),
    ("hum60", "60 Hz hum 20 dB below", "hum60", 20.0),
]
PIANO_B = [0.0001, 0.0004, 0.001]  # stiffness of the rendered strings, in turn


@dataclass
class Item:
    path: str
    category: str       # kind, or gm:<instrument>
    condition: str
    note: int
    truth: float        # Hz
    mode: str           # the instrument mode ours is run in besides general
    inharmonicity: float = 0.00025
    noise_path: str = ""  # the noise alone, for a noise print
    nominal: bool = False


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        n, ch, width = w.getnframes(), w.getnchannels(), w.getsampwidth()
        if width != 2 or w.getframerate() != RATE:
            raise ValueError(f"{path}: expected 16-bit {RATE} Hz")
        x = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch).mean(axis=1)


def note_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def partials(kind, f0, rng, B):
    """(frequency, amplitude, decay per second) of the tone's partials."""
    out = []
    if kind == "sine":
        return [(f0, 1.0, 0.0)]
    for n in range(1, 41):
        if kind == "piano":
            f = n * f0 * (1.0 + B * n * n)  # the stretch the piano mode assumes
        else:
            f = n * f0
        if f >= 20000.0:
            break
        if kind == "missing" and n == 1:
            continue
        decay = 1.5 * n if kind == "pluck" else (0.7 + 0.2 * n if kind == "piano" else 0.0)
        out.append((f, 1.0 / n, decay))
    return out


def render_tone(parts, rng):
    t = np.arange(int(SECONDS * RATE)) / RATE
    x = np.zeros_like(t)
    for f, a, d in parts:
        x += a * np.exp(-d * t) * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi))
    peak = np.max(np.abs(x[: RATE // 10])) or 1.0
    return LEVEL * x / peak


def render_noise(kind, rms, n, rng):
    if kind == "white":
        x = rng.standard_normal(n)
    elif kind == "pink":
        white = rng.standard_normal(n)
        spectrum = np.fft.rfft(white)
        f = np.fft.rfftfreq(n, 1.0 / RATE)
        f[0] = f[1]
        x = np.fft.irfft(spectrum / np.sqrt(f), n)
    else:
        mains = 50.0 if kind == "hum50" else 60.0
        t = np.arange(n) / RATE
        x = np.sin(2 * np.pi * mains * t + 0.3) + 0.3 * np.sin(2 * np.pi * 3 * mains * t + 1.1)
    return x * rms / np.sqrt(np.mean(x * x))


def synthetic(out_dir, note_step, seed=1):
    """Every kind under every condition over MIDI 21..108, detuned by a few cents."""
    rng = np.random.default_rng(seed)
    items = []
    os.makedirs(out_dir, exist_ok=True)
    for kind in KINDS:
        for ci, (cond, _, noise, dB) in enumerate(CONDITIONS):
            for i, note in enumerate(range(21 + (ci % note_step), 109, note_step)):
                detune = rng.uniform(-8.0, 8.0)  # cents
                f0 = note_hz(note) * 2.0 ** (detune / 1200.0)
                B = PIANO_B[i % len(PIANO_B)] if kind == "piano" else 0.00025
                tone = render_tone(partials(kind, f0, rng, B), rng)
                name = f"{kind}_{cond}_{note}"
                noise_path = ""
                if noise:
                    rms = np.sqrt(np.mean(tone[: RATE // 2] ** 2)) * 10 ** (-dB / 20.0)
                    lead = render_noise(noise, rms, len(tone) * 2, rng)
                    tone = tone + lead[len(tone):]
                    noise_path = os.path.join(out_dir, name + "_noise.wav")
                    write_wav(noise_path, lead[: len(tone)])
                path = os.path.join(out_dir, name + ".wav")
                write_wav(path, tone)
                mode = {"piano": "piano", "pluck": "guitar"}.get(kind, "general")
                items.append(Item(path, kind, cond, note, f0, mode, B if kind == "piano" else 0.00025,
                                  noise_path))
    return items


# General MIDI programs and the ranges they are played over.
GM_INSTRUMENTS = [
    ("piano", 0, 21, 108, "piano"),
    ("nylon-guitar", 24, 40, 84, "guitar"),
    ("violin", 40, 55, 100, "general"),
    ("cello", 42, 36, 76, "general"),
    ("trumpet", 56, 54, 86, "general"),
    ("oboe", 68, 58, 91, "general"),
    ("clarinet", 71, 50, 91, "general"),
    ("flute", 73, 60, 96, "general"),
]


def _midi_file(path, program, notes, seconds):
    """A type-0 MIDI file: `notes` one after another, each `seconds` long."""
    ticks = 480  # per quarter note at 120 bpm: 960 per second
    ev = bytearray([0x00, 0xC0, program])
    for note in notes:
        ev += bytes([0x00, 0x90, note, 100])
        dt = int(seconds * 960)
        ev += _vlq(dt) + bytes([0x80, note, 0])
        ev += _vlq(int(0.3 * 960)) + bytes([0x90, note, 0])  # a rest
    ev += bytes([0x00, 0xFF, 0x2F, 0x00])
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks))
        f.write(b"MTrk" + struct.pack(">I", len(ev)) + ev)


def _vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def general_midi(out_dir, soundfont, note_step):
    """Each instrument's notes rendered with FluidSynth and cut one per file."""
    items = []
    os.makedirs(out_dir, exist_ok=True)
    for name, program, lo, hi, mode in GM_INSTRUMENTS:
        notes = list(range(lo, hi + 1, note_step))
        mid = os.path.join(out_dir, f"gm_{name}.mid")
        whole = os.path.join(out_dir, f"gm_{name}_all.wav")
        _midi_file(mid, program, notes, SECONDS)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", str(RATE), "-F", whole,
                        soundfont, mid], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        x = read_wav(whole)
        step = int((SECONDS + 0.3) * RATE)
        for i, note in enumerate(notes):
            part = x[i * step: i * step + int(SECONDS * RATE)]
            if len(part) < int(SECONDS * RATE):
                break
            path = os.path.join(out_dir, f"gm_{name}_{note}.wav")
            write_wav(path, part)
            items.append(Item(path, f"gm:{name}", "clean", note, note_hz(note), mode,
                              nominal=True))
    return items

"""The detectors compared: ours through svtuner-analyze --json, aubio's yin,
yinfft, mcomb and fcomb through its Python binding, and the core of the
lingot library driven offline (svt_lingot_offline). Each returns the
per-frame pitch (Hz, 0 for none) and the frame times (s)."""
import json
import subprocess

import numpy as np

from corpus import RATE, read_wav

AUBIO_METHODS = ["yin", "yinfft", "mcomb", "fcomb"]


def ours(analyzer, item, mode, noise_print=False):
    args = [analyzer, "--json", "--mode", mode]
    if mode == "piano":
        args += ["--inharmonicity", f"{item.inharmonicity:.6f}"]
    if noise_print and item.noise_path:
        args += ["--noise-print", item.noise_path]
    args.append(item.path)
    run = subprocess.run(args, capture_output=True, text=True, check=True)
    rows = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    # A block's result describes the frame that ends with the block.
    return (np.array([r["frequency"] for r in rows]),
            np.array([(r["block"] + 1) * 2048 / RATE for r in rows]))


def aubio_pitch(method, item, buf_size=4096, hop=512):
    import aubio

    x = read_wav(item.path).astype(np.float32)
    detector = aubio.pitch(method, buf_size, hop, RATE)
    detector.set_unit("Hz")
    detector.set_silence(-60)
    hz, times = [], []
    for start in range(0, len(x) - hop + 1, hop):
        hz.append(float(detector(x[start:start + hop])[0]))
        times.append((start + hop) / RATE)
    return np.array(hz), np.array(times)


def lingot(driver, item):
    run = subprocess.run([driver, item.path], capture_output=True, text=True, check=True)
    rows = [line.split() for line in run.stdout.splitlines() if line.strip()]
    return (np.array([float(r[1]) for r in rows]), np.array([float(r[0]) for r in rows]))

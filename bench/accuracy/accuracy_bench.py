#!/usr/bin/python3
"""Accuracy bench: renders the corpus, runs every detector on it and prints
the score tables (Markdown) and a plot of the error per note.

  bench/accuracy/run.sh            (builds what it needs, then runs this)
  accuracy_bench.py --analyzer build/release/tools/analyze/svtuner-analyze --out DIR
"""
import argparse
import concurrent.futures as cf
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402
import detectors  # noqa: E402


def file_reading(hz, times):
    """The file's pitch: the median of its voiced steady frames, or None
    when fewer than half of them are voiced."""
    steady = hz[times >= corpus.STEADY_FROM + 0.1]
    voiced = steady[steady > 0]
    if len(steady) == 0 or len(voiced) < 0.5 * len(steady):
        return None
    return float(np.median(voiced))


def frame_errors(hz, times, truth):
    steady = hz[times >= corpus.STEADY_FROM + 0.1]
    return [1200.0 * math.log2(f / truth) if f > 0 else None for f in steady]


def scores(errors):
    """Shares within 50 and 10 cents, octave errors, unvoiced, median and 90th
    percentile of the absolute error (voiced files)."""
    n = len(errors)
    voiced = [abs(e) for e in errors if e is not None]
    octave = sum(1 for e in errors if e is not None and abs(e) > 600 and
                 abs(e - 1200 * round(e / 1200)) < 50)
    return {
        "files": n,
        "within50": sum(1 for e in voiced if e <= 50) / n if n else 0,
        "within10": sum(1 for e in voiced if e <= 10) / n if n else 0,
        "octave": octave / n if n else 0,
        "unvoiced": (n - len(voiced)) / n if n else 0,
        "median": float(np.median(voiced)) if voiced else float("nan"),
        "p90": float(np.percentile(voiced, 90)) if voiced else float("nan"),
    }


# Steady clean tones per instrument mode (kinds read in that mode): the
# target is 90 % of the steady blocks within a cent. Plucks die away and are
# reported beside them; piano strings are read with their own B.
STEADY_KINDS = {
    "general": ["sine", "harmonic", "missing"],
    "guitar": ["sine", "harmonic", "pluck"],
    "piano": ["piano"],
}


def run_item(args, item):
    """Errors (cents, None = unvoiced) of every detector on one file, and the
    per-block errors of ours in every mode whose steady-tone share it counts
    in ({mode: [cents or None per steady block]})."""
    out = {}
    runs = {"ours": ("general", False)}
    if item.mode != "general":
        runs["ours-mode"] = (item.mode, False)
    if item.noise_path:
        runs["ours-print"] = (item.mode, True)
    steady_modes = [m for m, kinds in STEADY_KINDS.items()
                    if item.condition == "clean" and not item.nominal and item.category in kinds]
    for mode in steady_modes:
        if mode not in ("general", item.mode):
            runs["ours-" + mode] = (mode, False)
    # A string's first partial sounds at f0 (1 + B); the Piano mode reports
    # f0 itself, a plain pitch detector (ours in General mode, every peer)
    # the partial it hears, so each is scored against what it measures.
    heard = item.truth * (1.0 + item.inharmonicity) if item.category == "piano" else item.truth
    blocks = {}
    for name, (mode, with_print) in runs.items():
        hz, t = detectors.ours(args.analyzer, item, mode, with_print)
        r = file_reading(hz, t)
        truth = item.truth if mode == "piano" else heard
        out[name] = None if r is None else 1200 * math.log2(r / truth)
        if mode in steady_modes and not with_print:
            blocks[mode] = frame_errors(hz, t, truth)
    out["ours-best"] = out.get("ours-mode", out["ours"])
    for method in detectors.AUBIO_METHODS:
        hz, t = detectors.aubio_pitch(method, item)
        r = file_reading(hz, t)
        out["aubio-" + method] = None if r is None else 1200 * math.log2(r / heard)
    if args.lingot:
        hz, t = detectors.lingot(args.lingot, item)
        r = file_reading(hz, t)
        out["lingot"] = None if r is None else 1200 * math.log2(r / heard)
    return item, out, blocks


def steady_table(results):
    """Per mode and kind: the share of steady blocks within a cent (unvoiced
    blocks count as misses), the share of files with 90 % of their blocks
    within a cent, and the notes of the files that fall short."""
    lines = ["### Steady clean tones: blocks within 1 cent, per mode (target 90 %)", "",
             "| mode | kind | files | blocks ≤1 ¢ | files with ≥90 % of blocks ≤1 ¢ | notes short of 90 % |",
             "|---|---|---:|---:|---:|---|"]
    for mode, kinds in STEADY_KINDS.items():
        for kind in kinds + ["all"]:
            per_file = [(item.note, blocks[mode]) for item, _, blocks in results
                        if mode in blocks and (kind == "all" or item.category == kind)]
            if not per_file:
                continue
            shares = [(note, sum(1 for e in fe if e is not None and abs(e) <= 1) / max(len(fe), 1))
                      for note, fe in per_file]
            total = sum(len(fe) for _, fe in per_file)
            within = sum(1 for _, fe in per_file for e in fe if e is not None and abs(e) <= 1)
            short = sorted(note for note, share in shares if share < 0.9)
            lines.append(f"| {mode} | {kind} | {len(per_file)} | {100 * within / max(total, 1):.1f} % | "
                         f"{100 * np.mean([share >= 0.9 for _, share in shares]):.1f} % | "
                         f"{', '.join(map(str, short)) if kind != 'all' else ''} |")
    return "\n".join(lines) + "\n"


COLUMNS = ["ours-best", "ours", "aubio-yin", "aubio-yinfft", "aubio-mcomb", "aubio-fcomb",
           "lingot"]


def table(title, groups, results, columns=COLUMNS):
    lines = [f"### {title}", "",
             "| category | files | detector | ≤50 ¢ | ≤10 ¢ | octave | unvoiced | median ¢ | p90 ¢ |",
             "|---|---:|---|---:|---:|---:|---:|---:|---:|"]
    for group, members in groups:
        for col in columns:
            errs = [res[col] for item, res, _ in members if col in res]
            if not errs:
                continue
            s = scores(errs)
            lines.append(f"| {group} | {s['files']} | {col} | {100*s['within50']:.1f} % | "
                         f"{100*s['within10']:.1f} % | {100*s['octave']:.1f} % | "
                         f"{100*s['unvoiced']:.1f} % | {s['median']:.2f} | {s['p90']:.2f} |")
    return "\n".join(lines) + "\n"


def plot(results, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(2, 1, figsize=(10, 7), sharex=True)
    synthetic = [r for r in results if not r[0].nominal]
    for ax, (title, pick) in zip(axes, [
            ("ours per mode (general; guitar on plucks; piano on strings)", "ours-best"),
            ("aubio yinfft", "aubio-yinfft")]):
        for kind, colour in zip(corpus.KINDS, ["k", "tab:blue", "tab:orange", "tab:green",
                                               "tab:red"]):
            pts = [(item.note, abs(res[pick])) for item, res, _ in synthetic
                   if item.category == kind and res.get(pick) is not None]
            if pts:
                x, y = zip(*pts)
                ax.scatter(x, np.maximum(y, 1e-3), s=9, c=colour, label=kind, alpha=0.7)
        ax.set_yscale("log")
        ax.set_ylim(1e-3, 3000)
        ax.axhline(10, color="grey", lw=0.5)
        ax.axhline(1, color="grey", lw=0.5, ls=":")
        ax.set_ylabel("|error| (cents)")
        ax.set_title(title)
    axes[0].legend(ncol=5, fontsize=8)
    axes[1].set_xlabel("MIDI note")
    fig.tight_layout()
    fig.savefig(path, dpi=90)


def speed(bench):
    """Our time per block against aubio's yinfft on the same blocks."""
    import json
    import subprocess

    run = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True)
    cpu = {b["run_name"]: b["cpu_time"] for b in json.loads(run.stdout)["benchmarks"]
           if b.get("aggregate_name") == "median"}
    ours, peer = cpu["Ours"], cpu["AubioYinFft"]
    return (f"Speed (CPU time per 2048-sample block, median of 5): ours {ours:.1f} µs, "
            f"aubio yinfft {peer:.1f} µs; ours takes {ours / peer:.2f}× its time "
            f"({100 * ours / 46440:.2f} % of a block's 46.44 ms).\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--analyzer", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/TimGM6mb.sf2")
    ap.add_argument("--lingot", help="svt_lingot_offline, for the lingot peer")
    ap.add_argument("--speed-bench", help="svt_peer_speed_bench, for the speed ratio")
    ap.add_argument("--note-step", type=int, default=2)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    args = ap.parse_args()

    items = corpus.synthetic(os.path.join(args.out, "corpus"), args.note_step)
    if os.path.exists(args.soundfont):
        items += corpus.general_midi(os.path.join(args.out, "gm"), args.soundfont, args.note_step)
    else:
        print(f"note: no soundfont at {args.soundfont}; General MIDI instruments left out",
              file=sys.stderr)
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda it: run_item(args, it), items))

    report = ["## Accuracy bench", "",
              f"{len(items)} files of {corpus.SECONDS} s; scores per file: the median pitch of "
              f"the voiced frames after {corpus.STEADY_FROM + 0.1:.1f} s (unvoiced when fewer "
              "than half are voiced), against the exact truth (synthetic) or the nominal "
              "equal-tempered pitch (General MIDI, whose samples carry their own tuning error).",
              "`ours` is the General mode on every file, `ours-best` the mode that fits "
              "(Guitar on plucks, Piano with the string's B on piano strings).", ""]
    synthetic = [r for r in results if not r[0].nominal]
    gm = [r for r in results if r[0].nominal]
    report.append(table("Per kind (all conditions)",
                        [(k, [r for r in synthetic if r[0].category == k]) for k in corpus.KINDS],
                        results))
    report.append(table("Per condition (all kinds)",
                        [(c[0] + " (" + c[1] + ")", [r for r in synthetic if r[0].condition == c[0]])
                         for c in corpus.CONDITIONS], results))
    noisy = [r for r in synthetic if r[0].noise_path]
    report.append(table("With a noise print of the noise alone (ours only)",
                        [(c[0], [r for r in noisy if r[0].condition == c[0]])
                         for c in corpus.CONDITIONS[1:]], results, ["ours-best", "ours-print"]))
    if gm:
        report.append(table("General MIDI instruments (FluidSynth, nominal truth)",
                            [(g, [r for r in gm if r[0].category == g])
                             for g in sorted({r[0].category for r in gm})] + [("all", gm)],
                            results))
    report.append(table("Overall", [("all files", results)], results))
    report.append(steady_table(synthetic))
    if args.speed_bench:
        report.append(speed(args.speed_bench))
    text = "\n".join(report)
    with open(os.path.join(args.out, "accuracy.md"), "w") as f:
        f.write(text)
    plot(results, os.path.join(args.out, "accuracy.png"))
    print(text)


if __name__ == "__main__":
    main()

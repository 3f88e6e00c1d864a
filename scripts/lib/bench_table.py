"""One table of Google Benchmark results: each figure beside its baseline from the same run.

A figure's baseline is named by the PAIRS rules below (the figure's arguments carry over); a figure
that reports its own baseline as counters (the game's) is read from them. Ratio = figure / baseline
time, so below 1 is faster than the baseline."""
import json
import re
import sys

# (figure, baseline): regular expressions over run names; \1... in the baseline take the figure's groups.
PAIRS = [
    (r"BM_FrameWithTickingBehaviours/(\d+)", r"BM_PlainVirtualLoop/\1"),
    (r"BM_FrameWithIdleRoutines/(\d+)", r"BM_EmptyFrame"),
    (r"Tree/(still|oneMoving)/(\d+)", r"Scan/\1/\2"),
    (r"BM_Pool(First|Last)Free/(\d+)", r"BM_FreshClone/\2"),
    (r"BM_OpenEnciphered", r"BM_BareKeyDerivationAndDecryption"),
    (r"BM_OpenPlain", r"BM_BareReadAndParse"),
    (r"BM_SavePlain", r"BM_BareDurableReplace"),
    (r"BM_Mixer32Voices(Pitched)?", r"BM_PlainSum32"),
    (r"(BM_\w+)/figure(.*)", r"\1/baseline\2"),  # the convention for new suites
]
# Figures whose baseline is measured inside the same benchmark and reported as counters:
# (name, figure counter, baseline counter or a constant, unit, note).
COUNTER_PAIRS = [
    ("BM_TenMinutesOfAutoplay", "times_real_time", 1.0, "x real time", "simulated s per wall s; baseline real time"),
    ("BM_GameplayFrameWithEveryLaneBusy", "frame_us", "idle_frame_us", "us", "median frame, baseline idle home frame"),
    ("BM_RenderedFrame", "frame_us", "baseline_us", "us", "rendered frame"),
]

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def fmt_time(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def main(paths):
    runs, order = {}, []
    for p in paths:
        with open(p) as f:
            data = json.load(f)
        suite = p.rsplit("/", 1)[-1].removesuffix(".json")
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            name = b["name"]
            b["suite"] = suite
            b["seconds"] = b["real_time"] * UNIT[b.get("time_unit", "ns")]
            runs[name] = b
            order.append(name)
    rows = []
    used = set()
    for name in order:
        b = runs[name]
        cp = next((c for c in COUNTER_PAIRS if name.startswith(c[0])), None)
        if cp:
            fig = b.get(cp[1])
            base = cp[2] if isinstance(cp[2], float) else b.get(cp[2])
            if fig is not None and base:
                rows.append((b["suite"], name, f"{fig:.4g} {cp[3]}", f"{base:.4g} {cp[3]}" if not isinstance(cp[2], float) else "real time",
                             fig / base, cp[4]))
                used.add(name)
            continue
        for fig_re, base_re in PAIRS:
            m = re.fullmatch(fig_re, name)
            if not m:
                continue
            base_name = m.expand(base_re)
            if base_name in runs:
                base = runs[base_name]
                rows.append((b["suite"], name, fmt_time(b["seconds"]), f"{fmt_time(base['seconds'])} ({base_name})",
                             b["seconds"] / base["seconds"], ""))
                used.update({name, base_name})
            break
    alone = [n for n in order if n not in used]
    head = ("suite", "figure", "value", "baseline (same run)", "ratio", "note")
    table = [head] + [(s, n, v, bl, f"{r:.3g}", note) for s, n, v, bl, r, note in rows]
    widths = [max(len(str(r[i])) for r in table) for i in range(len(head))]
    for i, r in enumerate(table):
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    if alone:
        print("\nwithout a baseline:")
        for n in alone:
            print(f"  {runs[n]['suite']}  {n}  {fmt_time(runs[n]['seconds'])}")


if __name__ == "__main__":
    main(sys.argv[1:])

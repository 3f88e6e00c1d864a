"""One table of a benchmark run: each figure beside its baseline from the same run, their ratio, its
goal and whether it is met. Usage: bench_table.py RESULT.json... ; exits 1 when a goal is missed or
its figure is missing.

Inputs are Google Benchmark JSON files (run with repetitions) and the JSON of process_bench.py (the
whole program: speed, start-up, memory). Every figure is the median of its repetitions: of the time
of a benchmark, or of a counter it reports."""
import json
import re
import statistics
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def fmt_time(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def fmt(x):
    return f"{x:,.0f}" if abs(x) >= 1000 else f"{x:.3g}"


class Results:
    """Medians over repetitions, by run name: time in seconds and every counter."""

    def __init__(self, paths):
        self.times, self.counters, self.order, self.suite = {}, {}, [], {}
        self.process = {}
        self.reps = 0
        for p in paths:
            with open(p) as f:
                data = json.load(f)
            suite = p.rsplit("/", 1)[-1].removesuffix(".json")
            if "process" in data:
                self.process.update(data["process"])
                continue
            samples = {}
            for b in data.get("benchmarks", []):
                if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                    continue
                name = b.get("run_name", b["name"])
                if name not in samples:
                    samples[name] = []
                    self.order.append(name)
                    self.suite[name] = suite
                samples[name].append(b)
            for name, runs in samples.items():
                self.times[name] = statistics.median(r["real_time"] * UNIT[r.get("time_unit", "ns")] for r in runs)
                keys = {k for r in runs for k, v in r.items() if isinstance(v, (int, float))}
                self.counters[name] = {k: statistics.median(r[k] for r in runs if k in r) for k in keys}
            self.reps = max([self.reps] + [len(r) for r in samples.values()])

    def _run(self, name, table):
        # A benchmark with fixed iterations is named "NAME/iterations:N".
        if name in table:
            return name
        return next((n for n in self.order if n.startswith(name + "/iterations:")), None)

    def time(self, name):
        n = self._run(name, self.times)
        return self.times.get(n) if n else None

    def counter(self, name, key):
        n = self._run(name, self.counters)
        return self.counters.get(n, {}).get(key) if n else None

    def proc(self, key):
        return self.process.get(key)


# A goal: (figure, how it is measured, baseline text, fn(results) -> (value text, ratio), op, goal).
# The ratio is what the goal is judged on; op is "<=" or ">=".
def time_ratio(figure, baseline):
    def f(r):
        a, b = r.time(figure), r.time(baseline)
        if a is None or b is None:
            return None
        return fmt_time(a), fmt_time(b), a / b
    return f


def speedup(figure, baseline):
    def f(r):
        a, b = r.time(figure), r.time(baseline)
        if a is None or b is None:
            return None
        return fmt_time(a), fmt_time(b), b / a
    return f


def time_vs(figure, seconds, base_text):
    def f(r):
        a = r.time(figure)
        if a is None:
            return None
        return fmt_time(a), base_text, a / seconds
    return f


def counter_vs(name, key, base, unit, base_text=None):
    def f(r):
        v = r.counter(name, key)
        if v is None:
            return None
        b = base if isinstance(base, (int, float)) else r.counter(name, base)
        if b is None:
            return None
        return f"{fmt(v)} {unit}", base_text or f"{fmt(b)} {unit}", v / b if b else float("inf")
    return f


def counter_ratio(name_a, name_b, key, unit):
    def f(r):
        a, b = r.counter(name_a, key), r.counter(name_b, key)
        if a is None or b is None:
            return None
        return f"{fmt(a)} {unit}", f"{fmt(b)} {unit}", a / b if b else float("inf")
    return f


def slowest_vs(prefix, base, base_text):
    """The slowest of the runs named PREFIX/..., in seconds, against a fixed time."""
    def f(r):
        times = [t for n, t in r.times.items() if n.startswith(prefix + "/")]
        if not times:
            return None
        return fmt_time(max(times)), base_text, max(times) / base
    return f


def proc_vs(key, base, unit, base_text):
    def f(r):
        v = r.proc(key)
        if v is None:
            return None
        return f"{fmt(v)} {unit}", base_text, v / base
    return f


def proc_ratio(key_a, key_b, unit):
    def f(r):
        a, b = r.proc(key_a), r.proc(key_b)
        if a is None or b is None:
            return None
        return f"{fmt(a)} {unit}", f"{fmt(b)} {unit}", a / b
    return f


def proc_value(key, unit):
    def f(r):
        v = r.proc(key)
        if v is None:
            return None
        return f"{fmt(v)} {unit}".strip(), "none", v
    return f


GOALS = [
    ("headless 600 s autoplay game, whole process with start-up", "x real time",
     proc_vs("process_times_real_time", 1.0, "x", "real time"), ">=", 5000),
    ("the same inside game_bench (no start-up)", "x real time",
     counter_vs("BM_TenMinutesOfAutoplay", "times_real_time", 1.0, "x", "real time"), ">=", 10000),
    ("headless launch to first frame", "ms",
     proc_vs("startup_ms", 1.0, "ms", "1 ms"), "<=", 10),
    ("the same, the first launch on a new data folder (writes every record)", "ms",
     proc_vs("startup_first_launch_ms", 1.0, "ms", "1 ms"), None, None),
    ("window libraries loaded by a headless run", "count",
     proc_value("headless_window_libraries", ""), "<=", 0),
    ("textures decoded by a headless run that never draws", "count",
     proc_value("headless_textures_decoded", ""), "<=", 0),
    ("ray-cast wrapper vs bare Box2D, 10 colliders", "time ratio",
     time_ratio("Tree/still/10", "Box2D/still/10"), "<=", 1.1),
    ("ray-cast wrapper vs bare Box2D, 1,000 colliders", "time ratio",
     time_ratio("Tree/still/1000", "Box2D/still/1000"), "<=", 1.1),
    ("ray-cast wrapper vs bare Box2D, 100,000 colliders", "time ratio",
     time_ratio("Tree/still/100000", "Box2D/still/100000"), "<=", 1.1),
    ("three rays, one collider moving among 100,000, vs brute-force scan", "times faster",
     speedup("Tree/oneMoving/100000", "Scan/oneMoving/100000"), ">=", 100),
    ("open an enciphered record vs bare PBKDF2 + AES on a fresh thread", "time ratio",
     time_ratio("BM_OpenEnciphered", "BM_BareKeyDerivationAndDecryptionOnAFreshThread"), "<=", 1.2),
    ("open an enciphered record vs bare PBKDF2 + AES on the calling thread", "time ratio",
     time_ratio("BM_OpenEnciphered", "BM_BareKeyDerivationAndDecryption"), None, None),
    ("peak memory, 12,000 s headless game vs 600 s", "ratio",
     proc_ratio("peak_12000s_MiB", "peak_600s_MiB", "MiB"), "<=", 1.1),
    ("pool take, 100,000 copies out, the free one last: fresh clones", "clones",
     counter_vs("BM_PoolLastFree/100000", "fresh_clones_per_take", 1.0, "", "1 clone"), "<=", 1),
    ("the same: copies handed out unlike the scan's choice", "count",
     counter_vs("BM_PoolLastFree/100000", "not_the_scans_choice", 1.0, "", "none"), "<=", 0),
    ("a 3-minute OGG Vorbis song decoded for the mixer (44.1 to 48 kHz)", "ms",
     time_vs("BM_DecodeThreeMinutesOgg/figure/real_time", 1e-3, "1 ms"), "<=", 150),
    ("a 3-minute MP3 song decoded for the mixer (44.1 to 48 kHz)", "ms",
     time_vs("BM_DecodeThreeMinutesMp3/figure/real_time", 1e-3, "1 ms"), "<=", 150),
    ("a week's song ready at load (chart read, track rendered), the slowest week", "x 200 ms",
     slowest_vs("BM_WeekSongReady/figure", 0.2, "200 ms"), "<=", 1),
    ("autoplay bot per frame, 1,000 notes on screen vs 100 (linear: 10)", "time ratio",
     time_ratio("BM_AutoplayBotFrame/1000", "BM_AutoplayBotFrame/100"), "<=", 15),
]

# Figures without a goal, each beside its baseline: (figure, baseline) regular expressions over
# run names; \1... in the baseline take the figure's groups.
PAIRS = [
    (r"BM_FrameWithTickingBehaviours/(\d+)", r"BM_PlainVirtualLoop/\1"),
    (r"BM_FrameWithIdleRoutines/(\d+)", r"BM_EmptyFrame"),
    (r"Tree/(still|oneMoving)/(\d+)", r"Box2D/\1/\2"),
    (r"Tree/(still|oneMoving)/(\d+)", r"Scan/\1/\2"),
    (r"BM_Pool(First|Last)Free/(\d+)", r"BM_FreshClone/\2"),
    (r"BM_OpenPlain", r"BM_BareReadAndParse"),
    (r"BM_SavePlain", r"BM_BareDurableReplace"),
    (r"BM_Mixer32Voices(Pitched)?", r"BM_PlainSum32"),
    (r"BM_AutoplayBotFrame/(\d+)", r"BM_AutoplayBotFrame/10"),
    (r"(BM_\w+)/figure(.*)", r"\1/baseline\2"),  # the convention for new suites
]
# Figures read from counters: (run name prefix, figure counter, baseline counter or None, unit, what).
COUNTERS = [
    ("BM_TenMinutesOfAutoplaySavedToDisk", "times_real_time", None, "x real time",
     "the 600 s game with its data folder on the disk (each save waits for a flush)"),
    ("BM_GameplayFrameWithEveryLaneBusy", "frame_us", "idle_frame_us", "us",
     "gameplay frame, every lane busy, vs an idle home frame"),
    ("BM_RenderedGameplayFrameEveryLaneBusy", "draw_ms", "blank_draw_ms", "ms",
     "rendered gameplay frame (software, 540 x 960) vs a blank frame"),
    ("BM_RenderedGameplayFrameEveryLaneBusy", "world_frame_ms", None, "ms", "the world's frame under the drawing"),
    ("BM_TenMinutesOfAutoplayDrawn", "peak_rss_MB", "rss_before_MB", "MiB",
     "peak memory of ten minutes drawn, vs before the game"),
    ("BM_TenMinutesOfAutoplayDrawn", "growth_after_first_minute_MB", None, "MiB", "growth after the first minute"),
    ("BM_TapToCueLatency", "frames_median", None, "frames", "lane key to the first mixed sample of its cue"),
    ("BM_TapToCueLatency", "buffers_median", None, "buffers", "the same in audio buffers"),
]


def main(paths):
    r = Results(paths)
    rows, missed = [], []
    for figure, unit, fn, op, goal in GOALS:
        got = fn(r)
        if got is None:
            if op:
                missed.append(f"{figure}: not measured")
                rows.append((figure, "not measured", "", "", f"{op} {fmt(goal)}", "NO"))
            continue
        value, base, ratio = got
        met = "" if op is None else ("yes" if (ratio <= goal if op == "<=" else ratio >= goal) else "NO")
        if met == "NO":
            missed.append(f"{figure}: {fmt(ratio)}, goal {op} {fmt(goal)}")
        rows.append((figure, value, base, f"{fmt(ratio)} ({unit})", f"{op} {fmt(goal)}" if op else "(reported)",
                     met or "-"))
    print_table(("figure", "value", "baseline (same run)", "ratio", "goal", "met?"), rows)

    other = []
    for name in r.order:
        for fig_re, base_re in PAIRS:
            m = re.fullmatch(fig_re, name)
            if not m:
                continue
            base_name = m.expand(base_re)
            if base_name in r.times and base_name != name:
                other.append((r.suite[name], name, fmt_time(r.times[name]), f"{fmt_time(r.times[base_name])} ({base_name})",
                              fmt(r.times[name] / r.times[base_name])))
    for prefix, key, base, unit, what in COUNTERS:
        for name in r.order:
            if not name.startswith(prefix) or r.counter(name, key) is None:
                continue
            v = r.counter(name, key)
            b = r.counter(name, base) if base else None
            other.append((r.suite[name], f"{what} ({name})", f"{fmt(v)} {unit}", f"{fmt(b)} {unit}" if b else "",
                          fmt(v / b) if b else ""))
    print()
    print_table(("suite", "other figure", "value", "baseline (same run)", "ratio"), other)
    print(f"\nmedians of up to {r.reps} repetitions per benchmark" if r.reps else "")
    if missed:
        print("\ngoals missed:")
        for m in missed:
            print("  " + m)
        return 1
    print("\nevery goal met")
    return 0


def print_table(head, rows):
    table = [head] + [tuple(str(c) for c in row) for row in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(head))]
    for i, row in enumerate(table):
        print("| " + " | ".join(c.ljust(w) for c, w in zip(row, widths)) + " |")
        if i == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The soak behind scripts/soak: python3 soak.py TAMBLE SAVE_CHECK MINUTES.

Three processes, one per ad mode, each a third of the simulated time, on one data folder (so each
start reads what the last one saved). A script pauses and resumes the app every 97 s; the bot's
accuracy is low enough that weeks are lost and restarted. Resident memory is sampled while the game
runs. After the first quarter (the pools have grown) a straight line is fitted to the samples: slow
growth that no single peak shows (a list that is never trimmed) shows as its slope, which may not
exceed 0.25 MiB per simulated hour once the line's growth over the run passes 1 MiB; and no sample
may rise above the settled peak by more than 5% + 2 MiB."""
import collections
import json
import os
import subprocess
import sys
import tempfile
import time

MODES = [("fill", 0.85), ("slow", 0.7), ("offline", 0.93)]


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def fitted_slope(samples):
    """The least-squares slope of (t, kib) samples, in KiB per second."""
    n = len(samples)
    mt = sum(t for t, _ in samples) / n
    mk = sum(k for _, k in samples) / n
    var = sum((t - mt) ** 2 for t, _ in samples)
    return sum((t - mt) * (k - mk) for t, k in samples) / var if var > 0 else 0.0


def segment(program, data, mode, accuracy, seconds, seed, script):
    cmd = [program, "--headless", "--autoplay", "--accuracy", str(accuracy), "--ads", mode, "--seconds",
           str(seconds), "--seed", str(seed), "--events", "--script", script, "--data-dir", data]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(cmd, stdout=out, stderr=err)
        samples = []  # (wall seconds since the start, KiB)
        start = time.monotonic()
        while p.poll() is None:
            kib = rss_kib(p.pid)
            if kib:
                samples.append((time.monotonic() - start, kib))
            time.sleep(0.05)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read().decode(errors="replace"), err.read().decode(errors="replace"), samples


def main(program, checker, minutes):
    failures = []
    seconds = max(60.0, minutes * 60 / len(MODES))
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".script") as script:
        t = 7.0
        while t < seconds:
            script.write(f"{t:.1f} pause\n{t + 3:.1f} resume\n")
            t += 97
        script.flush()
        kinds = collections.Counter()
        for i, (mode, accuracy) in enumerate(MODES):
            code, out, err, rss = segment(program, data, mode, accuracy, seconds, 11 + i, script.name)
            errors = [l for l in err.splitlines() if l.lstrip().startswith("error")]
            if code != 0:
                failures.append(f"{mode}: exit code {code}: {err.strip()[-300:]}")
            failures += [f"{mode}: {e}" for e in errors[:5]]
            for line in out.splitlines():
                try:
                    ev = json.loads(line)
                except ValueError:
                    failures.append(f"{mode}: transcript line is not JSON: {line[:80]}")
                    continue
                kinds[str(ev.get("event", ev.get("type", "?")))] += 1
            if os.environ.get("TAMBLE_SOAK_SKIP_MEMORY"):
                print(f"soak: {mode:8} {seconds / 60:.1f} min, memory not judged (sanitizer build)")
            elif seconds < 300:
                # Start-up (pools, assets, the first sounds) takes the first minute: too short to judge.
                print(f"soak: {mode:8} {seconds / 60:.1f} min, too short to judge memory")
            elif len(rss) >= 8:
                settled = max(k for _, k in rss[: len(rss) // 4])
                judged = rss[len(rss) // 4:]
                late = max(k for _, k in judged)
                slope = fitted_slope(judged)  # KiB per wall second
                span = judged[-1][0] - judged[0][0]
                # The run's wall time stands for its simulated time in proportion.
                per_hour = slope * rss[-1][0] / (seconds / 3600) if rss[-1][0] > 0 else 0.0
                line_growth = slope * span
                crept = line_growth > 1024 and per_hour > 256
                peaked = late > settled * 1.05 + 2048
                print(f"soak: {mode:8} {seconds / 60:.1f} min, memory after the first quarter {settled / 1024:.1f} MiB, "
                      f"peak later {late / 1024:.1f} MiB, fitted slope {per_hour / 1024:+.2f} MiB per simulated hour "
                      f"({line_growth / 1024:+.2f} MiB over the run){'  GREW' if crept or peaked else ''}")
                if peaked:
                    failures.append(f"{mode}: memory grew from {settled} KiB to {late} KiB")
                if crept:
                    failures.append(f"{mode}: memory creeps by {per_hour / 1024:.2f} MiB per simulated hour")
            else:
                print(f"soak: {mode:8} {seconds / 60:.1f} min, too quick to sample memory ({len(rss)} samples)")
        print("soak: transcript: " + ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
        # A restart shows as a loss followed by screens and weeks begun again.
        for wanted in ("week_begun", "week_completed", "loss", "screen", "ad_request", "pause", "resume", "save"):
            if kinds.get(wanted, 0) == 0:
                failures.append(f"no '{wanted}' event in the transcript")
        check = subprocess.run([checker, data], capture_output=True, text=True)
        print("soak: save files: " + " | ".join(check.stdout.strip().splitlines()))
        if check.returncode != 0:
            failures.append("save files: " + check.stdout.strip())
    for f in failures:
        print("soak: FAIL " + f)
    print("soak: " + ("ok" if not failures else f"{len(failures)} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3])))

"""The whole program, measured from outside: python3 process_bench.py TAMBLE OUT.json [REPEATS]

- speed: a headless 600 s autoplay game, start-up included, in simulated seconds per wall second;
- start-up: wall time from a headless launch to the end of its first frame (the program says when on
  standard error with TAMBLE_STATS set), on a data folder a launch has used before; the first launch
  on a new folder, which writes every record's defaults durably, is reported beside it;
- what a headless run loads: shared libraries of a window system (the loader's own report) and
  textures decoded (the line the program prints at exit when TAMBLE_STATS is set);
- memory: peak resident memory (the kernel's rusage) of a 600 s and a 12,000 s game.
Each figure is the median of its repetitions. Fails when a run fails or logs an error line."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

WINDOW_LIBRARIES = ("libSDL2", "libX11", "libxcb", "libwayland", "libGL", "libEGL", "libpulse", "libasound")


def run(program, args, env=None, quiet=False):
    with tempfile.TemporaryDirectory() as data:
        cmd = [program, "--headless", "--data-dir", data, *args] + (["--quiet"] if quiet else [])
        start = time.monotonic()
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        wall = time.monotonic() - start
    err = p.stderr.decode(errors="replace")
    if p.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({p.returncode}):\n{err[-2000:]}")
    errors = [l for l in err.splitlines() if l.lstrip().startswith("error")]
    if errors:
        sys.exit(f"{' '.join(cmd)} logged errors:\n" + "\n".join(errors[:5]))
    return wall, p.stdout.decode(errors="replace"), err


def first_frame_ms(program, data):
    cmd = [program, "--headless", "--quiet", "--seconds", "0.0167", "--data-dir", data]
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         env=dict(os.environ, TAMBLE_STATS="1"))
    seen = None
    for line in p.stderr:
        if line.startswith(b"stats: first frame"):
            seen = time.monotonic()
            break
    rest = p.stderr.read()
    if p.wait() != 0 or seen is None:
        sys.exit(f"{' '.join(cmd)} failed ({p.returncode}) or showed no first frame:\n{rest.decode(errors='replace')[-2000:]}")
    return (seen - start) * 1e3


def peak_mib(program, seconds):
    with tempfile.TemporaryDirectory() as data:
        cmd = [program, "--headless", "--quiet", "--autoplay", "--seconds", str(seconds), "--data-dir", data]
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        start = time.monotonic()
        err = p.stderr.read()
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed:\n{err.decode(errors='replace')[-2000:]}")
    return usage.ru_maxrss / 1024, wall


def main(program, out, repeats):
    figures = {}
    speed, peak600 = [], []
    for _ in range(repeats):
        mib, wall = peak_mib(program, 600)
        speed.append(600 / wall)
        peak600.append(mib)
    figures["process_times_real_time"] = statistics.median(speed)
    figures["peak_600s_MiB"] = statistics.median(peak600)
    figures["peak_12000s_MiB"] = statistics.median(peak_mib(program, 12000)[0] for _ in range(max(3, repeats // 2)))

    one_frame = ["--seconds", "0.0167"]
    with tempfile.TemporaryDirectory() as data:
        first_frame_ms(program, data)  # warms the page cache and writes the records' files
        figures["startup_ms"] = statistics.median(first_frame_ms(program, data) for _ in range(4 * repeats))
    fresh = []
    for _ in range(4 * repeats):
        with tempfile.TemporaryDirectory() as data:
            fresh.append(first_frame_ms(program, data))
    figures["startup_first_launch_ms"] = statistics.median(fresh)

    env = dict(os.environ, LD_DEBUG="files")
    _, _, err = run(program, one_frame, env)
    loaded = {l.split("file=", 1)[1].split()[0] for l in err.splitlines() if "file=" in l and "[0]" in l}
    window = sorted(l for l in loaded if l.startswith(WINDOW_LIBRARIES))
    figures["headless_window_libraries"] = len(window)
    figures["headless_window_library_names"] = window
    _, _, err = run(program, ["--seconds", "5", "--autoplay"], dict(os.environ, TAMBLE_STATS="1"))
    decoded = [l for l in err.splitlines() if l.startswith("stats: textures decoded")]
    if decoded:
        figures["headless_textures_decoded"] = int(decoded[-1].rsplit(" ", 1)[-1])

    with open(out, "w") as f:
        json.dump({"process": figures}, f, indent=1)
    for k, v in figures.items():
        print(f"  {k}: {v}", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5)

"""Peak resident memory of a headless autoplay game: python3 peak_memory.py TAMBLE SECONDS [ARGS...]
Runs the program in a fresh data folder, then prints its peak RSS (from the kernel's rusage) and its
wall time. Exits non-zero if the game failed or logged an error line."""
import os
import subprocess
import sys
import tempfile
import time


def run(program, seconds, extra=()):
    with tempfile.TemporaryDirectory() as data:
        cmd = [program, "--headless", "--autoplay", "--seconds", str(seconds), "--data-dir", data, *extra]
        start = time.monotonic()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        err = p.stderr.read().decode(errors="replace")
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    errors = [l for l in err.splitlines() if l.lstrip().startswith("error")]
    return code, usage.ru_maxrss, wall, errors


if __name__ == "__main__":
    program, seconds = sys.argv[1], float(sys.argv[2])
    code, kib, wall, errors = run(program, seconds, sys.argv[3:])
    print(f"\nheadless game, {seconds / 60:g} simulated minutes: peak memory {kib / 1024:.1f} MiB, "
          f"{wall:.1f} s wall ({seconds / wall:.0f}x real time)")
    for e in errors[:5]:
        print("  " + e)
    sys.exit(1 if code != 0 or errors else 0)

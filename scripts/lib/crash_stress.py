"""The kill loop behind scripts/crash-stress: python3 crash_stress.py TAMBLE SAVE_CHECK KILLS.

Each round starts the game with pauses every simulated half second (each pause saves the records when
the device settings ask for it; quitting saves them too), kills it with SIGKILL after a random wall
time, and runs the checker on the folder. The same seed makes a failing round reproducible."""
import random
import signal
import subprocess
import sys
import tempfile
import time


def main(program, checker, kills, seed=20240611):
    rng = random.Random(seed)
    failures, seen_ok, killed_running = [], set(), 0
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".script") as script:
        for i in range(400):
            script.write(f"{0.25 + i * 0.5:.2f} pause\n{0.5 + i * 0.5:.2f} resume\n")
        script.flush()
        cmd = [program, "--headless", "--autoplay", "--seconds", "200", "--script", script.name,
               "--data-dir", data, "--quiet"]
        for k in range(kills):
            p = subprocess.Popen(cmd + ["--seed", str(k)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.0, 0.25))
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
                killed_running += 1
            p.wait()
            check = subprocess.run([checker, data], capture_output=True, text=True)
            for line in check.stdout.splitlines():
                if line.startswith("ok "):
                    seen_ok.add(line.split()[-1])
            if check.returncode != 0:
                failures.append(f"kill {k}: {check.stdout.strip()}")
                break
            if k % 50 == 49:
                again = subprocess.run([program, "--headless", "--seconds", "2", "--data-dir", data],
                                       capture_output=True, text=True)
                errs = [l for l in again.stderr.splitlines() if l.lstrip().startswith("error")]
                if again.returncode != 0 or errs:
                    failures.append(f"restart after kill {k}: {again.returncode} {errs[:3]}")
                    break
    print(f"crash-stress: {kills} rounds, {killed_running} killed while running, "
          f"{len(seen_ok)} distinct whole records seen")
    for f in failures:
        print("crash-stress: FAIL " + f)
    if not seen_ok:
        print("crash-stress: FAIL no save file was ever written")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))

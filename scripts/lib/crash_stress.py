"""The kill loop behind scripts/crash-stress: python3 crash_stress.py TAMBLE SAVE_CHECK KILLS.

Each round starts the game with pauses every simulated half second (each pause saves the records when
the device settings ask for it; quitting saves them too) and a platform preference "Round" set to the
round's number, kills it with SIGKILL after a random wall time, and runs the checker on the folder.
Rounds alternate between plain and enciphered save files, each on a folder of its own. A round fails
when a file is not whole, when a record that was on disk has gone, or when the preference store holds
neither the last round's value nor this round's (a lost or stale write). The same seed makes a
failing round reproducible."""
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def enciphering_assets(real, into):
    """A copy of the assets folder (links to the real files) whose device settings encipher."""
    for root, dirs, files in os.walk(real):
        rel = os.path.relpath(root, real)
        os.makedirs(os.path.join(into, rel), exist_ok=True)
        for f in files:
            os.symlink(os.path.join(root, f), os.path.join(into, rel, f))
    device = os.path.join(into, "Resources", "Device.json")
    with open(os.path.join(real, "Resources", "Device.json")) as f:
        settings = json.load(f)
    settings["fields"]["encrypt"] = True
    os.unlink(device)
    with open(device, "w") as f:
        json.dump(settings, f)


def main(program, checker, kills, seed=20240611):
    rng = random.Random(seed)
    real_assets = os.environ.get("TAMBLE_ASSETS") or os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    failures, seen_ok, killed_running = [], set(), 0
    with tempfile.TemporaryDirectory() as work, tempfile.NamedTemporaryFile("w", suffix=".script") as script:
        for i in range(400):
            script.write(f"{0.25 + i * 0.5:.2f} pause\n{0.5 + i * 0.5:.2f} resume\n")
        script.flush()
        enciphered = os.path.join(work, "assets-enciphered")
        enciphering_assets(os.path.abspath(real_assets), enciphered)
        modes = [
            {"name": "plain", "data": os.path.join(work, "plain"), "assets": os.path.abspath(real_assets)},
            {"name": "enciphered", "data": os.path.join(work, "enciphered"), "assets": enciphered},
        ]
        for m in modes:
            os.makedirs(m["data"])
            m["records"] = set()   # record files once seen whole: they may never go missing
            m["round"] = None      # the last "Round" value the store was asked to hold
        for k in range(kills):
            m = modes[k % 2]
            env = dict(os.environ, TAMBLE_ASSETS=m["assets"])
            cmd = [program, "--headless", "--autoplay", "--seconds", "200", "--script", script.name,
                   "--data-dir", m["data"], "--quiet", "--seed", str(k), "--pref", f"Round={k}"]
            p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            time.sleep(rng.uniform(0.0, 0.25))
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
                killed_running += 1
            p.wait()
            check = subprocess.run([checker, m["data"]], capture_output=True, text=True, env=env)
            present, prefs_round = set(), None
            for line in check.stdout.splitlines():
                if line.startswith("ok "):
                    seen_ok.add(m["name"] + " " + line.split()[-1])
                    present.add(line.split()[1])
                elif line.startswith("prefs "):
                    prefs_round = int(line.split()[-1])
            where = f"kill {k} ({m['name']})"
            if check.returncode != 0:
                failures.append(f"{where}: {check.stdout.strip()}")
                break
            lost = m["records"] - present
            if lost:
                failures.append(f"{where}: record(s) on disk before are gone: {', '.join(sorted(lost))}")
                break
            m["records"] |= present
            # The store is replaced whole at each write: it holds the last value written, old or new.
            if prefs_round not in (m["round"], k):
                failures.append(f"{where}: the preference store holds Round={prefs_round}, "
                                f"neither the last round's {m['round']} nor {k}")
                break
            m["round"] = prefs_round
            if k % 50 == 49 or k % 50 == 48:
                again = subprocess.run([program, "--headless", "--seconds", "2", "--data-dir", m["data"]],
                                       capture_output=True, text=True, env=env)
                errs = [l for l in again.stderr.splitlines() if l.lstrip().startswith("error")]
                if again.returncode != 0 or errs:
                    failures.append(f"restart after {where}: {again.returncode} {errs[:3]}")
                    break
        seen = {m["name"]: len(m["records"]) for m in modes}
    print(f"crash-stress: {kills} rounds, {killed_running} killed while running, "
          f"{len(seen_ok)} distinct whole records seen, record files per mode {seen}")
    for f in failures:
        print("crash-stress: FAIL " + f)
    if not seen_ok:
        print("crash-stress: FAIL no save file was ever written")
        return 1
    if kills >= 4 and any(n == 0 for n in seen.values()):
        print("crash-stress: FAIL a mode never left a save file")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))

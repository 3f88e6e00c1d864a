#!/usr/bin/env python3
"""The player's progress through whole runs of the program, as a player meets it.

1. A run reaches week 1 and quits; the next launch with the same data folder clicks "Continue Button"
   and begins week 1.
2. A run is killed (SIGKILL, no quit, no pause) right after it completed a week; the next launch
   still continues from the week it reached.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile


def events(text):
    out = []
    for line in text.splitlines():
        try:
            out.append(json.loads(line))
        except ValueError:
            pass
    return out


def continue_run(program, data, script_dir):
    script = os.path.join(script_dir, "continue.script")
    with open(script, "w") as f:
        f.write("1.0 click Continue Button\n1.5 key Space\n3.0 quit\n")
    p = subprocess.run([program, "--headless", "--scene", "MHome", "--data-dir", data, "--events", "--quiet",
                        "--script", script], capture_output=True, text=True, timeout=120)
    return p.returncode, events(p.stdout)


def furthest(data):
    with open(os.path.join(data, "(ProgressTamble).ea")) as f:
        return json.load(f)["furthestWeek"]


def main(program):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        # 1. Reach week 1, quit, relaunch, Continue.
        data = os.path.join(tmp, "quit")
        p = subprocess.run([program, "--headless", "--scene", "MHome", "--data-dir", data, "--autoplay",
                            "--accuracy", "1", "--seed", "5", "--seconds", "30", "--events", "--quiet"],
                           capture_output=True, text=True, timeout=120)
        first = events(p.stdout)
        if not any(e.get("event") == "week_begun" and e.get("week") == 1 for e in first):
            failures.append("the first run did not reach week 1")
        code, second = continue_run(program, data, tmp)
        begun = [e["week"] for e in second if e.get("event") == "week_begun"]
        if code != 0 or begun != [1]:
            failures.append(f"after a quit, Continue began weeks {begun} (exit {code}), not [1]")

        # 2. Killed right after a completed week.
        data = os.path.join(tmp, "killed")
        run = subprocess.Popen([program, "--headless", "--scene", "MHome", "--data-dir", data, "--autoplay",
                                "--accuracy", "1", "--seed", "5", "--seconds", "600", "--events", "--quiet"],
                               stdout=subprocess.PIPE, text=True)
        killed = False
        for line in run.stdout:
            ev = events(line)
            if ev and ev[0].get("event") == "progress" and ev[0].get("completed"):
                run.send_signal(signal.SIGKILL)
                killed = True
                break
        run.wait()
        run.stdout.close()
        if not killed or run.returncode != -signal.SIGKILL:
            failures.append(f"the run was not killed after a completed week (exit {run.returncode})")
        reached = furthest(data)
        if reached < 1:
            failures.append(f"after the kill the record says week {reached}")
        code, after = continue_run(program, data, tmp)
        begun = [e["week"] for e in after if e.get("event") == "week_begun"]
        if code != 0 or begun != [reached]:
            failures.append(f"after the kill, Continue began weeks {begun} (exit {code}), not [{reached}]")

    for f in failures:
        print(f"continue: FAIL {f}")
    if not failures:
        print("continue: a quit and a kill after a completed week both continue from the week reached")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

"""The season on Hard, played by the autoplay bot at accuracy 1 from the command line: all six weeks
cleared with a full combo, a "chart" line at each song's start and "hold" lines that begin and end.
Usage: season_check.py TAMBLE"""
import json
import subprocess
import sys
import tempfile


def main(program):
    with tempfile.TemporaryDirectory() as data:
        run = subprocess.run([program, "--headless", "--week", "1", "--difficulty", "hard", "--autoplay",
                              "--accuracy", "1", "--events", "--seconds", "720", "--data-dir", data, "--quiet"],
                             capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stderr)
        return 1
    lines = [json.loads(l) for l in run.stdout.splitlines() if l.startswith("{")]
    charts = [l for l in lines if l["event"] == "chart"]
    cleared = [l for l in lines if l["event"] == "song_cleared"]
    holds = [l["phase"] for l in lines if l["event"] == "hold"]
    problems = []
    if [c["week"] for c in charts] != list(range(6)) or any(c["difficulty"] != "Hard" for c in charts):
        problems.append(f"chart lines: {charts}")
    if len(cleared) != 6 or not all(c["fullCombo"] and c["misses"] == 0 for c in cleared):
        problems.append(f"cleared: {cleared}")
    if not holds or holds.count("begin") != holds.count("end") or "drop" in holds:
        problems.append(f"holds: {holds.count('begin')} begun, {holds.count('end')} ended, {holds.count('drop')} dropped")
    if not any(l["event"] == "season_cleared" for l in lines):
        problems.append("no season_cleared line")
    for p in problems:
        print("season: " + p)
    if not problems:
        print(f"season: six weeks cleared on Hard with a full combo ({sum(c['notes'] for c in charts)} notes, "
              f"{holds.count('end')} holds)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

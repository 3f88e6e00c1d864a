#!/usr/bin/env bash
# The program's flags as a person meets them: each misuse gets a message that says what to do,
# and a screenshot asked of a headless run is taken without a window.
# Usage: flags.sh PROGRAM HAVE_DESKTOP(0|1)
set -u
program=$1
desktop=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME ARGS...: runs the program with a throwaway data folder; sets $code and $err.
run() {
  "$program" --data-dir "$work/data" "$@" >"$work/out" 2>"$work/err"
  code=$?
  err=$(cat "$work/err")
}

run --headless --scene Nope
[ "$code" -eq 2 ] || fail "--scene Nope: exit $code, expected 2"
for s in Loader MHome FrameworkDemo; do
  grep -q "$s" <<<"$err" || fail "--scene Nope does not list the scene $s: $err"
done

# A name is echoed with its control bytes escaped, never raw to the terminal.
run --headless --scene $'No\033[2Jpe'
[ "$code" -eq 2 ] || fail "--scene with an escape byte: exit $code, expected 2"
grep -q $'\033' <<<"$err" && fail "--scene echoes a control byte raw: $err"
grep -qi 'No\\x1b\[2Jpe' <<<"$err" || fail "--scene does not show the escaped name: $err"

run --headless --accuracy 0.5 --seconds 1
[ "$code" -ne 0 ] || fail "--accuracy without --autoplay was accepted"
grep -q -- "--autoplay" <<<"$err" || fail "--accuracy without --autoplay does not name --autoplay: $err"

run --headless --at 2 --seconds 1
[ "$code" -ne 0 ] || fail "--at without --screenshot was accepted"

start=$(date +%s)
run --headless --screenshot "$work/shot.png" --at 0.5 --quiet
took=$(( $(date +%s) - start ))
if [ "$desktop" = 1 ]; then
  [ "$code" -eq 0 ] || fail "--headless --screenshot: exit $code: $err"
  [ "$(head -c 8 "$work/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "--headless --screenshot wrote no PNG file"
else
  [ "$code" -ne 0 ] || fail "--headless --screenshot without the desktop backend claims success"
  grep -qi "screenshot" <<<"$err" || fail "--headless --screenshot without the desktop backend says nothing: $err"
fi
[ "$took" -lt 30 ] || fail "--headless --screenshot ran for ${took}s: the run should end at the shot"

# The placement network is started with the game id the launch scene authors.
run --headless --events --seconds 2
grep -q '"ad_init","network":"placement".*"ok":true' "$work/out" ||
  fail "the placement network was not started with a game id"

# A phone that starts offline and comes back online a minute later: the failed loads are asked for
# again, so the breaks after its return show full-screen ads, the banner that play asked for shows
# once it has loaded, and pacing never shows a rewarded video.
printf '60 ads fill\n' >"$work/online.script"
rm -rf "$work/data"
run --headless --autoplay --ads offline --script "$work/online.script" --seconds 150 --events --quiet
shows=$(grep '"event":"ad_show"' "$work/out" | grep -v refused)
grep -q '"kind":"interstitial"' <<<"$shows" || fail "no full-screen ad after the network came back"
grep -q '"kind":"banner"' <<<"$shows" || fail "the banner asked for while offline never showed"
grep -q '"kind":"rewarded"' <<<"$shows" && fail "pacing showed a rewarded video: $shows"
if [ -n "$shows" ]; then
  first=$(head -1 <<<"$shows" | sed 's/^{"t":\([0-9.]*\).*/\1/')
  awk -v t="$first" 'BEGIN { exit !(t >= 60) }' || fail "an ad showed while offline, at $first s"
fi

[ "$failures" -eq 0 ] && echo "all flag checks passed"
exit $((failures > 0))

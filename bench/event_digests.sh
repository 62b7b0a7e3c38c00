#!/bin/sh
# Prints one sha256 of gridkeep-sim's event lines per shipped level, bot and seed, so that two
# builds (or a build before and after a change) compare with one diff:
#
#   bench/event_digests.sh [SIM] [ASSETS] > after.txt && diff before.txt after.txt
#
# SIM defaults to build/apps/gridkeep-sim, ASSETS to the program's own search. The levels are
# those of assets/scenes/scenes.json but the main menu; the bots are every built-in bot the
# program names in its --help (greedy, paced, ...); seeds 1, 2 and 3. Each run writes into a
# fresh temporary data folder.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
sim=${1:-$here/build/apps/gridkeep-sim}
assets=${2:-}
list=${assets:-$here/assets}/scenes/scenes.json
[ -x "$sim" ] || { echo "event_digests: no program at $sim" >&2; exit 2; }
[ -f "$list" ] || { echo "event_digests: no scene list at $list" >&2; exit 2; }
levels=$(tr -d '[]" \n' < "$list" | tr ',' '\n' | grep -v '^MainMenu$')
# The --bot help line reads "none or greedy, paced" (or "greedy|paced"): take every name.
bots=$("$sim" --help | sed -n 's/.*--bot[^:]*built-in player: none or //p' | tr ',|/' '   ')
[ -n "$bots" ] || bots=greedy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for level in $levels; do
  for bot in $bots; do
    for seed in 1 2 3; do
      dir=$(mktemp -d "$tmp/run.XXXXXX")
      if [ -n "$assets" ]; then
        "$sim" --level "$level" --bot "$bot" --seed "$seed" --data-dir "$dir" --assets "$assets" \
          --expect any > "$dir/out" 2> /dev/null || true
      else
        "$sim" --level "$level" --bot "$bot" --seed "$seed" --data-dir "$dir" --expect any \
          > "$dir/out" 2> /dev/null || true
      fi
      printf '%s %s %s %s %s\n' "$level" "$bot" "$seed" "$(wc -l < "$dir/out" | tr -d ' ')" \
        "$(sha256sum < "$dir/out" | cut -c1-64)"
    done
  done
done

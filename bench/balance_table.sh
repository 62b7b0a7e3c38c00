#!/bin/sh
# Prints the campaign's balance as players of several kinds meet it: for every shipped level and
# built-in player, the wins over seeds 1..N, the mean stars (a defeat counts 0), the share of the
# level's coins (the starting coins and all that kills paid) left unspent at the end of the
# wins, and each tower kind's share of the damage dealt in the wins.
#
#   bench/balance_table.sh [SIM] [SEEDS] [PLAYERS] > table.md
#   BALANCE_VARIANT=1 bench/balance_table.sh ...    (the levels' variants instead)
#
# SIM defaults to build/apps/gridkeep-sim, SEEDS to 25, PLAYERS to every built-in player but
# greedy (the one that plays from a wide view in the first frame); LEVELS (a list of scene
# names in the environment) plays only those levels. Runs go in parallel, each in a fresh
# temporary data folder.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
sim=${1:-$here/build/apps/gridkeep-sim}
seeds=${2:-25}
[ -x "$sim" ] || { echo "balance_table: no program at $sim" >&2; exit 2; }
players=${3:-$("$sim" --help | sed -n 's/.*--bot[^:]*built-in player: none or //p' |
  tr ',|/' '   ' | tr -s ' ' '\n' | grep -v '^greedy$' | grep -v '^$' | tr '\n' ' ')}
levels=${LEVELS:-$(tr -d '[]" \n' < "$here/assets/scenes/scenes.json" | tr ',' '\n' | grep -v '^MainMenu$')}
jobs=$(nproc 2>/dev/null || echo 2)
export BALANCE_VARIANT="${BALANCE_VARIANT:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for level in $levels; do
  for player in $players; do
    seed=1
    while [ "$seed" -le "$seeds" ]; do
      echo "$level $player $seed"
      seed=$((seed + 1))
    done
  done
done | xargs -P "$jobs" -L 1 sh -c '
  dir=$(mktemp -d "$0/run.XXXXXX")
  "$1" --level "$2" --bot "$3" --seed "$4" --data-dir "$dir" --expect any ${BALANCE_VARIANT:+--variant} > "$dir/out" 2>/dev/null || true
  mv "$dir/out" "$0/$2.$3.$4.out"; rm -rf "$dir"' "$tmp" "$sim"

# One line a run: level player result stars unspent-share damage of each kind.
for f in "$tmp"/*.out; do
  name=$(basename "$f" .out)
  awk -v name="$name" '
    function num(key,   m) {
      if (match($0, "\"" key "\":-?[0-9.]+")) {
        m = substr($0, RSTART, RLENGTH); sub(/.*:/, "", m); return m + 0
      }
      return 0
    }
    /"event":"coins"/ && !started { start = num("coins") - num("change"); started = 1 }
    /"event":"death"/ { paid += num("coins") }
    /"event":"summary"/ {
      result = $0; sub(/.*"result":"/, "", result); sub(/".*/, "", result)
      stars = num("stars"); left = num("coins")
      line = $0
      for (k = 1; k <= 4; k++) {
        kind = (k == 1 ? "archer" : k == 2 ? "wizard" : k == 3 ? "mortar" : "sorcerer")
        part = line; sub(".*\"" kind "\":\\{", "", part); sub(/\}.*/, "", part)
        d = part; sub(/.*"damage":/, "", d); damage[k] = d + 0
      }
    }
    END {
      split(name, p, ".")
      total = start + paid
      printf "%s %s %s %d %.3f %.0f %.0f %.0f %.0f\n", p[1], p[2], result, stars,
             (total > 0 ? left / total : 0), damage[1], damage[2], damage[3], damage[4]
    }' "$f"
done > "$tmp/runs.txt"

echo "| level | player | wins | mean stars | unspent (wins) | archer | wizard | mortar | sorcerer |"
echo "|---|---|---|---|---|---|---|---|---|"
for level in $levels; do
  for player in $players; do
    awk -v level="$level" -v player="$player" -v seeds="$seeds" '
      $1 == level && $2 == player {
        n++; if ($3 == "victory") { wins++; stars += $4; unspent += $5
                                    for (k = 1; k <= 4; k++) dmg[k] += $(5 + k) }
      }
      END {
        all = dmg[1] + dmg[2] + dmg[3] + dmg[4]
        printf "| %s | %s | %d/%d | %.2f | %s |", level, player, wins, n, (n ? stars / n : 0),
               (wins ? sprintf("%.0f%%", 100 * unspent / wins) : "-")
        for (k = 1; k <= 4; k++) printf " %s |", (all > 0 ? sprintf("%.0f%%", 100 * dmg[k] / all) : "-")
        printf "\n"
      }' "$tmp/runs.txt"
  done
done

#!/bin/sh
# Times orvane-cli beside a reference tool on the same synthetic database, in the same run.
# Usage: sh bench/run.sh BUILD_DIR [ENTRIES]
set -eu
build=${1:-build}
entries=${2:-1000000}
work="$build/bench-data"
mkdir -p "$work"
db="$work/db-$entries.bup"
[ -f "$db" ] || "$build/bench/orvane-makedb" "$db" --entries "$entries" --mirrors 100
cli="$build/orvane-cli"

# Output goes to a pipe, never to /dev/null: GNU grep stops at its first match when it writes there.
compare() {
    name=$1 ours=$2 reference=$3
    csv="$work/$name.csv"
    hyperfine --style basic --warmup 3 --min-runs 20 --output=pipe --export-csv "$csv" \
        -n orvane "$ours" -n reference "$reference" >"$work/$name.log"
    awk -F, -v name="$name" '
        NR == 2 { ours = $2 } NR == 3 { ref = $2 }
        END { printf "%-10s orvane %8.2f ms   reference %8.2f ms   ratio %.2f\n", name, ours * 1000, ref * 1000, ours / ref }
    ' "$csv"
}

echo "database: $db ($(wc -c <"$db") bytes, $entries entries)"
compare mirrors "$cli mirrors $db" "grep -c '^<' $db"

#!/bin/sh
# Kills `orvane-cli scan` and `orvane-cli remove` with SIGKILL at random moments and checks that
# the database is always byte for byte the one before or the one after the operation, that the
# next run leaves no temporary file behind, and that every backup copy a killed rewrite left in
# the scratch folder holds the whole previous database.
#
#   crash_test.sh ORVANE_CLI ORVANE_MAKEDB ORVANE_MAKETREE [KILLS]
set -eu

cli_built=$1
makedb=$2
maketree=$3
kills=${4:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A program folder of its own, so that scratch files land where the test can see them.
program="$work/program"
mkdir -p "$program" "$work/home" "$work/config" "$work/data"
cp "$cli_built" "$program/orvane-cli"
cli="$program/orvane-cli"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

"$makedb" "$work/base.bup" --entries 40000 --mirrors 8 --seed 7 >/dev/null
"$maketree" "$work/drive" --files 500 --seed 7 >/dev/null
db="$work/db.bup"
removed=$("$cli" mirrors "$work/base.bup" | sed -n 4p)

# The state after each operation, from an uninterrupted run.
cp "$work/base.bup" "$db"
"$cli" scan "$db" "$work/drive" "New disc" >/dev/null
cp "$db" "$work/after-scan.bup"
cp "$work/base.bup" "$db"
"$cli" remove "$db" "$removed" >/dev/null
cp "$db" "$work/after-remove.bup"
if cmp -s "$work/base.bup" "$work/after-scan.bup" || cmp -s "$work/base.bup" "$work/after-remove.bup"; then
    echo "crash test: an operation did not change the database" >&2
    exit 1
fi

now_us() { echo $(($(date +%s%N) / 1000)); }
random_below() { echo $(($(od -An -N4 -tu4 /dev/urandom) % $1)); }

run_op() {
    if [ "$1" = scan ]; then
        exec "$cli" scan "$db" "$work/drive" "New disc" >/dev/null 2>&1
    else
        exec "$cli" remove "$db" "$removed" >/dev/null 2>&1
    fi
}

# How long each operation takes; kills fall anywhere up to a little beyond that.
span_of() {
    cp "$work/base.bup" "$db"
    start=$(now_us)
    (run_op "$1")
    echo $(($(now_us) - start))
}
scan_span=$(span_of scan)
remove_span=$(span_of remove)

leftovers() {
    # Temporary files beside the database or in the scratch folder, and a scan listing.
    find "$work" -maxdepth 1 -name '*.orvane-*'
    find "$program" -maxdepth 1 -name '*.orvane-*'
    find "$program" -maxdepth 1 -name tfile
}

lost=0
killed_temps=0
before=0
after=0
stray=0
backups=0
bad_backups=0
i=0
while [ "$i" -lt "$kills" ]; do
    i=$((i + 1))
    if [ $((i % 2)) -eq 1 ]; then op=scan span=$scan_span; else op=remove span=$remove_span; fi
    cp "$work/base.bup" "$db"
    delay=$(random_below $((span * 12 / 10 + 1)))
    (run_op "$op") &
    pid=$!
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    killed_temps=$((killed_temps + $(leftovers | grep -c . || true)))

    if cmp -s "$db" "$work/base.bup"; then
        before=$((before + 1))
    elif cmp -s "$db" "$work/after-$op.bup"; then
        after=$((after + 1))
    else
        lost=$((lost + 1))
        cp "$db" "$work/lost-$i.bup"
        echo "kill $i ($op after ${delay} us): the database is neither before nor after" >&2
    fi

    # A backup copy is left only by a rewrite that was killed; it must hold the old database.
    for copy in "$program"/*; do
        case "${copy##*/}" in orvane-cli | tfile | *.orvane-*) continue ;; esac
        backups=$((backups + 1))
        if ! cmp -s "$copy" "$work/base.bup"; then
            bad_backups=$((bad_backups + 1))
            echo "kill $i ($op): backup copy ${copy##*/} differs from the old database" >&2
        fi
        rm -f "$copy"
    done

    # The next run, uninterrupted, finishes the work and clears what the killed one left.
    cp "$work/base.bup" "$db"
    (run_op "$op") || true
    if ! cmp -s "$db" "$work/after-$op.bup"; then
        lost=$((lost + 1))
        echo "kill $i ($op): the next run did not give the expected database" >&2
    fi
    left=$(leftovers)
    if [ -n "$left" ]; then
        stray=$((stray + 1))
        echo "kill $i ($op): left behind after the next run:" $left >&2
        rm -f $left
    fi
done

echo "crash test: $kills kills (scan ${scan_span} us, remove ${remove_span} us per run):" \
    "$before before, $after after, $lost databases lost;" \
    "$killed_temps scratch or temporary files left by kills, $stray left after the next run;" \
    "$backups backup copies kept ($bad_backups not the old database)"
[ "$lost" -eq 0 ] && [ "$stray" -eq 0 ] && [ "$bad_backups" -eq 0 ]

# Shared by the benchmark scripts: sourced, not run.
# compare NAME OURS REFERENCE [hyperfine options...]: times both commands in the same run and
# prints both means and their ratio. Output goes to a pipe, never to /dev/null: GNU grep stops
# at its first match when it writes there.
compare() {
    name=$1 ours=$2 reference=$3
    shift 3
    csv="$work/$name.csv"
    hyperfine --style basic --warmup 3 --min-runs 10 --output=pipe --export-csv "$csv" "$@" \
        -n orvane "$ours" -n reference "$reference" >"$work/$name.log"
    awk -F, -v name="$name" '
        NR == 2 { ours = $2 } NR == 3 { ref = $2 }
        END { printf "%-10s orvane %9.2f ms   reference %9.2f ms   ratio %.2f\n", name, ours * 1000, ref * 1000, ours / ref }
    ' "$csv"
}

# database ENTRIES: a generated database of that many entries in 100 mirrors, made once.
database() {
    db="$work/db-$1.bup"
    [ -f "$db" ] || "$build/bench/orvane-makedb" "$db" --entries "$1" --mirrors 100
    echo "$db"
}

# orvane-cli tree on a mirror of a million entries against sort of the same database: both read
# every line and write it out again in another order. Then the tree build's peak memory, and the
# main window showing the same mirror (orvane-uibench-tree) beside the command line's time.
one="$work/one-1000000.bup"
[ -f "$one" ] || "$build/bench/orvane-makedb" "$one" --entries 1000000 --mirrors 1
mirror=$("$cli" mirrors "$one")
compare tree "$cli tree $one '$mirror'" "LC_ALL=C sort $one"

/usr/bin/time -v -o "$work/tree-time.txt" "$cli" tree "$one" "$mirror" | cat >/dev/null
awk -F': ' '/Maximum resident set size/ { printf "%-10s peak memory %.1f MB\n", "tree", $2 / 1024 }' \
    "$work/tree-time.txt"

window=$("$build/bench/orvane-uibench-tree" "$one" "$mirror" 10 2>"$work/uibench-tree.log")
awk -F, -v window="$window" 'NR == 2 {
    split(window, w, " ")
    printf "%-10s window %9.2f ms   cli tree  %9.2f ms   ratio %.2f   (first show %.2f ms, %d nodes)\n",
        "tree-ui", w[1], $2 * 1000, w[1] / ($2 * 1000), w[2], w[3]
}' "$work/tree.csv"

# orvane-cli search against grep -i on a million entries, both writing to a pipe.
db=$(database 1000000)
compare search "$cli search $db mp3" "LC_ALL=C.UTF-8 grep -i mp3 $db"

# The search window, driven offscreen, against orvane-cli searching the same pattern: *.mp3
# lists about an eighth of the entries. The window is timed inside the program, from the click
# to the laid-out list; orvane-cli as a whole process.
pattern='*.mp3'
read -r window_ms first_ms rows shown <<EOT
$("$build/bench/orvane-uibench-search" "$db" "$pattern" 10 2>"$work/search-ui.log")
EOT
hyperfine --style basic --warmup 3 --min-runs 10 --output=pipe --export-csv "$work/search-cli.csv" \
    -n orvane "$cli search $db '$pattern'" >"$work/search-cli.log" 2>&1
awk -F, -v window="$window_ms" -v first="$first_ms" -v rows="$rows" '
    NR == 2 { cli = $2 * 1000 }
    END { printf "%-10s window %9.2f ms   orvane-cli %9.2f ms   ratio %.2f   (%d results; first search in the window %.2f ms)\n", "search-ui", window, cli, window / cli, rows, first }
' "$work/search-cli.csv"

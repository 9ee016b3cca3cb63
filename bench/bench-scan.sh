# orvane-cli scan of a 100,000-file tree against find listing the same tree, both warm.
tree="$work/tree-100000"
[ -d "$tree" ] || "$build/bench/orvane-maketree" "$tree" --files 100000
scandb="$work/scan.bup"
compare scan "$cli scan $scandb $tree Disc" "find $tree -xdev -type f -printf '%P/%s\n'" \
    --prepare "$cli new $scandb"

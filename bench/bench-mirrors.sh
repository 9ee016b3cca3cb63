# orvane-cli mirrors against grep for the header lines, on a million entries.
db=$(database 1000000)
compare mirrors "$cli mirrors $db" "grep -c '^<' $db"

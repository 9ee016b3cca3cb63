# orvane-cli stats against counting the lines with wc, on a million entries.
db=$(database 1000000)
compare stats "$cli stats $db" "wc -l $db"

# orvane-cli list, every entry sorted, against sort -f of the same database: both read a
# million lines and order them without regard to case.
db=$(database 1000000)
compare list "$cli list $db $work/list.htm --filter '*' --sorted" "LC_ALL=C.UTF-8 sort -f $db"

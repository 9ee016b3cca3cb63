#!/bin/sh
# Makes one system call of every writer fail, in turn, with each of ENOSPC, EIO and EFBIG
# (strace's fault injection), and checks that orvane-cli reports it (exit 1) and leaves the
# database, the source and any older output byte for byte as they were, with no temporary file
# behind. A run that still succeeds must have produced exactly the expected result, and only a
# close of a file it read or a removal of a scratch file may fail unnoticed.
# Then, as a user without rights, checks the refusals a file or folder without permission gives.
#
#   fault_table.sh ORVANE_CLI ORVANE_MAKEDB ORVANE_MAKETREE
set -eu

cli_built=$1
makedb=$2
maketree=$3

command -v strace >/dev/null || { echo "fault table: strace is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
chmod 755 "$work"
program="$work/program"
mkdir -p "$program" "$work/home" "$work/config" "$work/data" "$work/in"
cp "$cli_built" "$program/orvane-cli"
# The languages and list templates shipped beside the program.
cp -R "$(dirname "$cli_built")/language" "$(dirname "$cli_built")/Listdata" "$program/"
cli="$program/orvane-cli"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# A database of two read blocks, so that reads and writes happen more than once.
"$makedb" "$work/in/base.bup" --entries 3000 --mirrors 3 --seed 3 >/dev/null
"$maketree" "$work/in/drive" --files 300 --seed 3 >/dev/null
removed=$("$cli" mirrors "$work/in/base.bup" | sed -n 2p)
# The oldest format: a first line that is not the format line, headers with eight more characters.
printf '%s\r\n' 'Orvane mirror file' '<12345678Old disc>' ':\a\b.mp3/12' ':\a\c.mp3/34' \
    >"$work/in/old.bup"
printf 'an older list\r\n' >"$work/in/old-list.html"

# Each writer: a name, how its inputs are set up, and its command line. $w is the case's folder.
writers="new scan remove convert list"
setup() {
    rm -rf "$w"
    mkdir -p "$w"
    # Scratch files an earlier case left (a harmless failure may leave one) would blur this one.
    find "$program" -mindepth 1 -maxdepth 1 -type f ! -name orvane-cli -exec rm -f {} +
    case $1 in
        new) ;;
        scan | remove) cp "$work/in/base.bup" "$w/db.bup" ;;
        convert) cp "$work/in/old.bup" "$w/old.bup" ;;
        list) cp "$work/in/base.bup" "$w/db.bup" && cp "$work/in/old-list.html" "$w/list.html" ;;
    esac
}
args_of() {
    case $1 in
        new) echo "new|$w/db.bup" ;;
        scan) echo "scan|$w/db.bup|$work/in/drive|New disc" ;;
        remove) echo "remove|$w/db.bup|$removed" ;;
        convert) echo "convert|$w/old.bup|$w/new.bup" ;;
        list) echo "list|$w/db.bup|$w/list.html|--filter|*.mp3" ;;
    esac
}
# Runs the CLI with the writer's arguments, behind the given command (strace or nothing).
run() {
    writer=$1
    shift
    old_ifs=$IFS
    IFS='|'
    # shellcheck disable=SC2046
    set -- "$@" "$cli" $(args_of "$writer")
    IFS=$old_ifs
    "$@" >/dev/null 2>"$w.err"
}
# A listing of every file of the case's folder with its checksum.
# A listing of every file of the case's folder with its checksum, and the scratch files left.
state() {
    (cd "$w" && find . -type f | LC_ALL=C sort | while read -r f; do
        echo "$f $(cksum <"$f")"
    done)
    find "$program" -name '*.orvane-*' -o -name tfile
}

syscalls="openat read write fsync close renameat2 unlink"
# Calls whose failure loses nothing: closing a file that was only read, removing a scratch or
# temporary file (a later run removes it), and listing a folder for the leftovers of killed
# writers. The result must still be exactly right, apart from a scratch file left over.
harmless='^[0-9]+ +(close\([0-9]+<[^>]*>\)|unlink\(|openat\([^)]*O_NONBLOCK)'
errors="ENOSPC EIO EFBIG"
cases=0
reported=0
unnoticed_ok=0
as_success=0
damaged=0
missed=0
for writer in $writers; do
    w="$work/case"
    setup "$writer"
    before=$(state)
    # The calls of an undisturbed run that touch the case's files, numbered per thread and call.
    run "$writer" strace -f -qq -y -o "$work/trace" -e trace="$(echo $syscalls | tr ' ' ,)" || {
        echo "fault table: $writer failed when undisturbed:" >&2
        cat "$w.err" >&2
        exit 1
    }
    after=$(state)
    if [ "$before" = "$after" ]; then
        echo "fault table: $writer changed nothing when undisturbed" >&2
        exit 1
    fi
    for call in $syscalls; do
        occurrences=$(awk -v call="$call" -v dir="$w" -v scratch="$program/" '
            { tid = $1; rest = $0; sub(/^[0-9]+ +/, "", rest) }
            index(rest, call "(") == 1 {
                n[tid]++
                if (index(rest, dir) > 0 || index(rest, scratch) > 0) print n[tid]
            }
        ' "$work/trace" | sort -n -u)
        for k in $occurrences; do
            for error in $errors; do
                setup "$writer"
                cases=$((cases + 1))
                status=0
                run "$writer" strace -f -qq -y -o "$work/injected" -e trace="$call" \
                    -e inject="$call:error=$error:when=$k" || status=$?
                label="$writer: $call #$k $error"
                hit=$(grep -F '(INJECTED)' "$work/injected" | grep -F -e "$w" -e "$program/" -c || true)
                if [ "$hit" -eq 0 ]; then
                    missed=$((missed + 1))
                fi
                now=$(state)
                if [ "$status" -eq 1 ]; then
                    reported=$((reported + 1))
                    if [ "$now" != "$before" ]; then
                        damaged=$((damaged + 1))
                        echo "$label: reported, but the files changed:" >&2
                        echo "$now" >&2
                    fi
                elif [ "$status" -eq 0 ] && [ "$hit" -gt 0 ] &&
                    [ "$(echo "$now" | grep -v -e '\.orvane-' -e '/tfile$')" = "$after" ] &&
                    grep -F '(INJECTED)' "$work/injected" | grep -E -q "$harmless"; then
                    unnoticed_ok=$((unnoticed_ok + 1))
                elif [ "$status" -eq 0 ] && [ "$hit" -gt 0 ]; then
                    as_success=$((as_success + 1))
                    echo "$label: the failure was reported as success" >&2
                    grep -F '(INJECTED)' "$work/injected" >&2
                    echo "files now:" $now "expected:" $after >&2
                elif [ "$status" -ne 0 ]; then
                    damaged=$((damaged + 1))
                    echo "$label: exit $status" >&2
                    cat "$w.err" >&2
                fi
            done
        done
    done
done

echo "fault table: $cases cases over $writers; $reported reported as failures, $unnoticed_ok" \
    "harmless ones (close of a read file, removal of a scratch file) ignored," \
    "$as_success failures reported as success, $damaged with changed files or a wrong exit," \
    "$missed injections that missed the case's files"
fail=$((as_success + damaged))

# Permission denied, as a user without rights: root would simply be let through.
as_user() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$work/home" "$work/config" "$work/data"
    as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- \
        env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" "$@"; }
fi
chmod 755 "$program"
denied=0
deny() {
    # deny LABEL COMMAND...: must exit 1, with a message, and change nothing in $w.
    label=$1
    shift
    before=$(state)
    status=0
    as_user "$cli" "$@" >/dev/null 2>"$w.err" || status=$?
    denied=$((denied + 1))
    if [ "$status" -ne 1 ] || [ ! -s "$w.err" ] || [ "$(state)" != "$before" ]; then
        echo "permission: $label: exit $status, files changed or no message" >&2
        cat "$w.err" >&2
        fail=$((fail + 1))
    fi
}
w="$work/denied"
rm -rf "$w" && mkdir -p "$w/ro"
cp "$work/in/base.bup" "$w/ro/db.bup"
cp "$work/in/old.bup" "$w/ro/old.bup"
cp "$work/in/base.bup" "$w/unreadable.bup"
chmod 644 "$w/ro/db.bup" "$w/ro/old.bup"
chmod 555 "$w/ro"
chmod 000 "$w/unreadable.bup"
chmod 755 "$w"
deny "new in a read-only folder" new "$w/ro/fresh.bup"
deny "scan into a database in a read-only folder" scan "$w/ro/db.bup" "$work/in/drive" "New disc"
deny "remove from a database in a read-only folder" remove "$w/ro/db.bup" "$removed"
deny "convert into a read-only folder" convert "$w/ro/old.bup" "$w/ro/new.bup"
deny "list into a read-only folder" list "$w/ro/db.bup" "$w/ro/list.html" --filter '*'
for command in mirrors stats; do
    deny "$command of an unreadable database" "$command" "$w/unreadable.bup"
done
deny "search of an unreadable database" search "$w/unreadable.bup" '*'
deny "remove from an unreadable database" remove "$w/unreadable.bup" "$removed"
deny "scan into an unreadable database" scan "$w/unreadable.bup" "$work/in/drive" "New disc"
deny "convert of an unreadable source" convert "$w/unreadable.bup" "$w/new.bup"
deny "list of an unreadable database" list "$w/unreadable.bup" "$w/list.html" --filter '*'
echo "fault table: $denied permission cases as user $(as_user id -un)"

[ "$fail" -eq 0 ]

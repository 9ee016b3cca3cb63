#!/bin/sh
# Installs the build into a temporary prefix and runs the installed programs from there.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" ORVANE_VERSION_NOTICE_URL=

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvane bin/orvane-cli share/orvane/language/English.lng share/orvane/help.txt \
    share/applications/org.orvane.Orvane.desktop share/metainfo/org.orvane.Orvane.metainfo.xml \
    share/icons/hicolor/scalable/apps/orvane.svg share/icons/hicolor/48x48/apps/orvane.png \
    share/man/man1/orvane.1 share/man/man1/orvane-cli.1 \
    share/bash-completion/completions/orvane-cli; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# The installed CLI works on a database and finds its messages in share/orvane.
cli="$prefix/bin/orvane-cli"
"$cli" new "$work/db"
[ "$("$cli" mirrors "$work/db.bup")" = "" ]
printf 'no database\r\n' >"$work/other.bup"
if "$cli" mirrors "$work/other.bup" 2>"$work/err"; then echo "a file that is no database was taken"; exit 1; fi
grep -q "not an Orvane database" "$work/err" || { echo "message not found:"; cat "$work/err"; exit 1; }
# Scratch files of an installed program go to the user's data folder, never beside the program.
mkdir -p "$work/drive"
printf 'x' >"$work/drive/a.txt"
strace_log="$work/strace"
if command -v strace >/dev/null; then
    strace -f -e trace=openat -o "$strace_log" "$cli" scan "$work/db.bup" "$work/drive" Disc
    if grep -q "$prefix/bin/.*O_CREAT" "$strace_log"; then echo "wrote beside the program"; exit 1; fi
    grep -q "$work/data/orvane/tfile" "$strace_log" || { echo "no listing in the data folder"; exit 1; }
else
    "$cli" scan "$work/db.bup" "$work/drive" Disc
fi
[ "$("$cli" mirrors "$work/db.bup")" = "Disc" ]

# The installed window program starts and runs until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/orvane" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "orvane ended early with $status:"; cat "$work/out"; exit 1; }

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/org.orvane.Orvane.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.orvane.Orvane.metainfo.xml" >/dev/null
fi
echo "installed and ran from $prefix"

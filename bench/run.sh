#!/bin/sh
# Times orvane-cli beside reference tools on the same generated data, in the same run.
# Usage: sh bench/run.sh BUILD_DIR [NAME...]   (NAME: a bench/bench-NAME.sh; default all)
set -eu
build=$(cd "${1:-build}" && pwd)
shift || true
here=$(cd "$(dirname "$0")" && pwd)
work="$build/bench-data"
cli="$build/orvane-cli"
mkdir -p "$work"
export build work cli
. "$here/common.sh"

if [ $# -eq 0 ]; then
    set -- $(ls "$here" | sed -n 's/^bench-\(.*\)\.sh$/\1/p')
fi
for name in "$@"; do
    . "$here/bench-$name.sh"
done

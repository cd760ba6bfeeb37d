#!/bin/sh
# Checks that no folder's static library needs a project symbol that only a
# folder above it defines: the linker accepts such a call from an archive, so
# the order of the folders is checked on the symbols themselves.
#
#   checksymbols.sh <nm> <folder>=<library.a> ...    (lowest folder first)
#
# Names each symbol, the folder that needs it and the folder that defines it.
set -eu

nm=$1
shift
[ $# -gt 0 ] || { echo "No libraries named" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rank=0
for pair in "$@"; do
    folder=${pair%%=*}
    library=${pair#*=}
    if [ ! -f "$library" ]; then
        echo "No library for $folder at '$library'" >&2
        exit 2
    fi
    # POSIX format: "<symbol> <type> ..."; member headers end in ":".
    "$nm" -P --defined-only "$library" 2>/dev/null \
        | awk -v r="$rank" -v f="$folder" 'NF >= 2 && $1 !~ /:$/ { print "D", r, f, $1 }' >>"$work/symbols"
    "$nm" -P --undefined-only "$library" 2>/dev/null \
        | awk -v r="$rank" -v f="$folder" 'NF >= 2 && $1 !~ /:$/ { print "U", r, f, $1 }' >>"$work/symbols"
    rank=$((rank + 1))
done

# For every symbol, the lowest folder that defines it; a use from a folder
# below that one breaks the order.
awk '
    $1 == "D" { if (!($4 in low) || $2 < low[$4]) { low[$4] = $2; owner[$4] = $3 } next }
    { use[NR] = $0 }
    END {
        for (i in use) {
            split(use[i], u, " ")
            s = u[4]
            if ((s in low) && low[s] > u[2])
                print u[3], owner[s], s
        }
    }' "$work/symbols" | sort -u >"$work/violations"

if [ ! -s "$work/violations" ]; then
    echo "Folder libraries keep to the layers ($# libraries)"
    exit 0
fi

demangle=cat
command -v c++filt >/dev/null 2>&1 && demangle=c++filt
count=0
while read -r user definer symbol; do
    echo "$user needs '$(echo "$symbol" | $demangle)', which only $definer (above it) defines"
    count=$((count + 1))
done <"$work/violations"
echo "$count symbol(s) against the layers"
exit 1

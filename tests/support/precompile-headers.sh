#!/bin/sh
# precompile-headers.sh OUT DEPFILE HEADER COMPILER [FLAGS...]
#
# Compiles HEADER, which includes only system headers, into the clang
# precompiled header OUT. It is read from standard input in the folder /
# and written under /tmp first, so the result holds no path of the tree
# or of the build: every clone of the same commit makes the same bytes,
# and the compiler cache, which hashes the header into each unit that
# uses it, hits for a second clone too.
set -eu
out=$1 dep=$2 header=$3
shift 3
tmp=$(mktemp /tmp/fx-test-headers.XXXXXX)
trap 'rm -f "$tmp"' EXIT
(cd / && "$@" -Xclang -fno-pch-timestamp -x c++-header - -o "$tmp" -MD -MF "$dep" -MT "$out") <"$header"
cp "$tmp" "$out.part"
mv "$out.part" "$out"

#!/bin/sh
# precompile-headers.sh OUT DEPFILE MAIN "HEADERS" COMPILER-COMMAND [FLAGS...]
#
# Compiles the system header MAIN, after the system HEADERS (names as in
# #include <...>, separated by spaces), into the clang precompiled header
# OUT. It runs in the folder / and writes under /tmp first, so the result
# holds no path of the tree or of the build: every clone of the same commit
# makes the same bytes, and the compiler cache, which hashes them into each
# unit that uses them, hits for a second clone too. MAIN is a file every
# machine with the headers has, which the cache's preprocessor run reads.
set -eu
out=$1 dep=$2 main=$3 headers=$4
shift 4
includes=
for h in $headers; do
  includes="$includes -include $h"
done
tmp=$(mktemp /tmp/fx-pch.XXXXXX)
trap 'rm -f "$tmp"' EXIT
# $includes is split into words on purpose.
(cd / && "$@" -Xclang -fno-pch-timestamp $includes -x c++-header "$main" -o "$tmp" -MD -MF "$dep" -MT "$out")
cp "$tmp" "$out.part"
mv "$out.part" "$out"

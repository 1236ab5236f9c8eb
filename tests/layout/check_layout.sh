#!/usr/bin/env bash
# Fails when clang-format would change a C or C++ file of the source tree: the layout is the one that
# .clang-format gives, so that no change mixes reformatting with what it does.
# Usage: check_layout.sh CLANG_FORMAT SOURCE_DIR
set -uo pipefail
clang_format="$1"
cd "$2" || exit 2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
    mapfile -d '' files < <(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || { echo "no source files found in $2" >&2; exit 2; }
# The files in as many runs as there are cores, each with a report of its own (their lines would
# interleave in one); each change is reported as "<file>:<line>:<column>: error: …".
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
runs="$(nproc)"
pids=()
for ((run = 0; run < runs; run++)); do
    share=()
    for ((i = run; i < ${#files[@]}; i += runs)); do
        share+=("${files[i]}")
    done
    [ ${#share[@]} -gt 0 ] || continue
    "$clang_format" --dry-run --Werror "${share[@]}" >/dev/null 2>"$reports/$run" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
mapfile -t changed < <(cat "$reports"/* | sed -n 's/^\([^ :][^:]*\):[0-9]\+:[0-9]\+: error: .*/\1/p' | sort -u)
if [ "$failed" -ne 0 ] && [ ${#changed[@]} -eq 0 ]; then
    echo "$clang_format failed:" >&2
    cat "$reports"/* >&2
    exit 2
fi
if [ ${#changed[@]} -gt 0 ]; then
    echo "clang-format would change ${#changed[@]} files; format them with: $clang_format -i <file>" >&2
    printf '  %s\n' "${changed[@]}" >&2
    exit 1
fi
echo "${#files[@]} files laid out as .clang-format gives"

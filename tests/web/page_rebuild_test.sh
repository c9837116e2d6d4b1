#!/usr/bin/env bash
# The after-call script rebuilds the page where the web server serves it: a visitor reading the page
# meanwhile must get the old file or the new one whole. Every file is renamed into place (a new
# inode), none is left half written or behind under its hidden name, and a reader that keeps
# loading index.html during rebuilds never sees a part of it.
set -euo pipefail
build_page=$1 bulletin=$2 cast=$3 tool=$4
dir=$(mktemp -d)
trap 'kill "${reader:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
web=$dir/web

"$build_page" "$web" "$bulletin" "$cast" "$tool"
cp "$web/index.html" "$dir/expected.html"
declare -A before
for file in "$web"/*; do before[$file]=$(stat -c %i "$file"); done

# A reader of the page as a visitor: every read must be the whole page.
(
  while :; do
    cat "$web/index.html" >"$dir/read.html" 2>/dev/null || continue
    cmp -s "$dir/read.html" "$dir/expected.html" || { cp "$dir/read.html" "$dir/torn.html"; exit 1; }
  done
) &
reader=$!
for _ in $(seq 30); do "$build_page" "$web" "$bulletin" "$cast" "$tool"; done
kill "$reader"; wait "$reader" 2>/dev/null || true
[[ ! -e $dir/torn.html ]] || { echo "a reader saw a part of index.html"; exit 1; }

for file in "${!before[@]}"; do
  [[ $(stat -c %i "$file") != "${before[$file]}" ]] || { echo "$file was written in place"; exit 1; }
done
leftovers=$(find "$web" -name '.*' -print)
[[ -z $leftovers ]] || { echo "left behind: $leftovers"; exit 1; }
echo "page rebuilt by rename, every read whole"

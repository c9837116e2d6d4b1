#!/usr/bin/env bash
# The after-call script rebuilds the page where the web server serves it: a visitor reading the page
# meanwhile must get the old page or the new one whole. The page's name is a link to the folder of
# one build, switched by a rename: every file is new (a new inode), none is left half written, no
# hidden name and no older build is left behind, a reader that keeps loading index.html during
# rebuilds (several at once among them) never sees a part of it, and a failed rebuild leaves the
# page as it was. A page folder of the old kind, a plain directory, becomes a link, its page files
# gone and a file of the sysop's own kept.
set -euo pipefail
build_page=$1 bulletin=$2 cast=$3 tool=$4
dir=$(mktemp -d)
trap 'kill "${reader:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
web=$dir/web
fail() { echo "$*"; exit 1; }
# The hidden names beside the page: its one build folder and nothing else.
check_beside() {
  local names
  names=$(cd "$dir" && find . -maxdepth 1 -name '.web*' -printf '%f\n' | sort)
  [[ $names =~ ^\.web\.page-[a-z0-9]{12}$ ]] || fail "beside the page after $1: $(echo $names)"
  [[ -L $web && $(readlink "$web") == "$names" ]] || fail "after $1 the page is no link to its build"
  leftovers=$(find "$web/" -name '.*' -print)
  [[ -z $leftovers ]] || fail "left behind in the page after $1: $leftovers"
}

# A page folder of the old kind, with the old builder's files and one of the sysop's own.
mkdir "$web"
echo old >"$web/index.html"
echo old >"$web/advert.cast"
echo sysop >"$web/notes.txt"
"$build_page" "$web" "$bulletin" "$cast" "$tool" 2>"$dir/notes"
grep -q "held other files too" "$dir/notes" || fail "the kept folder was not told: $(cat "$dir/notes")"
kept=$(find "$dir" -maxdepth 1 -name '.web.old-*')
[[ -f $kept/notes.txt && ! -e $kept/index.html && ! -e $kept/advert.cast ]] || fail "the old folder was not cleared of the page: $(ls -a "$kept")"
rm -r "$kept"
check_beside "the first build"
cp "$web/index.html" "$dir/expected.html"
# Each file of the first build is held open: a file system may give a freed inode number to a new
# file, and a held one is never freed, so an equal number after the rebuilds means the same file.
declare -A before
for file in "$web"/*; do
  exec {held}<"$file"
  before[$file]=$(stat -L -c %i "$file")
done

# A reader of the page as a visitor: every read must be the whole page.
(
  while :; do
    cat "$web/index.html" >"$dir/read.html" 2>/dev/null || continue
    cmp -s "$dir/read.html" "$dir/expected.html" || { cp "$dir/read.html" "$dir/torn.html"; exit 1; }
  done
) &
reader=$!
for _ in $(seq 20); do "$build_page" "$web" "$bulletin" "$cast" "$tool"; done
for _ in $(seq 3); do
  for _ in 1 2 3 4; do "$build_page" "$web" "$bulletin" "$cast" "$tool" & done
  wait -n; wait -n; wait -n; wait -n
done
kill "$reader"; wait "$reader" 2>/dev/null || true
[[ ! -e $dir/torn.html ]] || fail "a reader saw a part of index.html"
check_beside "rebuilds"

for file in "${!before[@]}"; do
  [[ $(stat -L -c %i "$file") != "${before[$file]}" ]] || fail "$file was written in place"
done

# A rebuild that fails (no recording) leaves the page's build as it was.
build=$(readlink "$web")
if "$build_page" "$web" "$bulletin" "$dir/missing.cast" "$tool" 2>/dev/null; then fail "a build without its recording succeeded"; fi
[[ $(readlink "$web") == "$build" ]] && cmp -s "$web/index.html" "$dir/expected.html" || fail "a failed rebuild changed the page"
check_beside "a failed rebuild"
echo "page rebuilt by rename, every read whole"

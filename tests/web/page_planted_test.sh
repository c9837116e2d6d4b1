#!/usr/bin/env bash
# A root rebuild of the page in a folder that another user owns (the web server's, say), or in a
# sticky folder anyone writes in: that user plants links at every hidden name the builder could
# use (the old builder's .NAME.new.PID among them) and at the page's own name. The files and the
# folder those links name must stay untouched, a planted page name must stop the build, and a
# build that is let be must still put the page in its place. Run as root, as CI does; the planted
# links are made as nobody.
set -euo pipefail
build_page=$1 bulletin=$2 cast=$3 tool=$4
[[ $(id -u) -eq 0 ]] || { echo "skipped: needs root to plant links as another user"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
fail() { echo "$*"; exit 1; }

# What the planted links point at: a file and a folder that no page build may touch.
victims=$dir/victims
mkdir -p "$victims/folder"
echo "root's secret" >"$victims/secret"
echo "root's page" >"$victims/folder/index.html"
chmod 600 "$victims/secret"
snapshot() { (cd "$victims" && find . -printf '%p %i %s %T@ %m\n' | sort && cat secret folder/index.html); }
snapshot >"$dir/victims.before"
"$build_page" "$dir/reference" "$bulletin" "$cast" "$tool"

for kind in owned sticky; do
  site=$dir/$kind
  mkdir "$site"
  if [[ $kind == owned ]]; then chown 65534:65534 "$site"; chmod 755 "$site"; else chmod 1777 "$site"; fi
  "$build_page" "$site/board" "$bulletin" "$cast" "$tool"

  # The old builder's hidden names for every process id (or the next 20,000 where ids go higher),
  # and names like the new builder's, in the page's folder and beside it.
  as_nobody env PATH=/usr/bin:/bin python3 -c '
import os, sys
site, victims, first = sys.argv[1], sys.argv[2], int(sys.argv[3])
most = int(open("/proc/sys/kernel/pid_max").read())
pids = range(2, most + 1) if most <= 65536 else range(first, first + 20000)
for folder in [site, os.path.join(site, "board")]:
    for name in ["index.html", "live.js"]:
        for pid in pids:
            try: os.symlink(os.path.join(victims, "secret"), os.path.join(folder, f".{name}.new.{pid}"))
            except OSError: pass
for mark in ["page", "link", "old"]:
    for n in range(100):
        try: os.symlink(os.path.join(victims, "folder"), os.path.join(site, f".board.{mark}-planted{n:05}"))
        except OSError: pass
' "$site" "$victims" "$$"
  for _ in 1 2 3; do "$build_page" "$site/board" "$bulletin" "$cast" "$tool"; done
  [[ -L $site/board && -f $site/board/index.html ]] || fail "$kind: the page is not in its place"
  cmp -s "$site/board/index.html" "$dir/reference/index.html" || fail "$kind: the page's index.html is not the bulletin's"

  # The page's own name planted as a link to root's folder, over the page in the folder nobody
  # owns, as a new page's name in the sticky one (where root's own link cannot be replaced), and
  # a folder on the way to a page planted there: each build stops, and nothing changes.
  if [[ $kind == owned ]]; then
    as_nobody bash -c 'ln -sfn "$2/folder" "$1/board.new" && mv -fT "$1/board.new" "$1/board"' _ "$site" "$victims"
    pages=("$site/board")
  else
    as_nobody ln -s "$victims/folder" "$site/fresh"
    as_nobody ln -s "$victims" "$site/way"
    pages=("$site/fresh" "$site/way/board")
  fi
  for page in "${pages[@]}"; do
    if "$build_page" "$page" "$bulletin" "$cast" "$tool" 2>"$dir/message"; then
      fail "$kind: a build through the planted $page succeeded"
    fi
    echo "$kind: $(cat "$dir/message")"
  done
  [[ $kind == sticky || $(readlink "$site/board") == "$victims/folder" ]] || fail "$kind: the planted page name was replaced"
done

snapshot >"$dir/victims.after"
cmp -s "$dir/victims.before" "$dir/victims.after" || {
  diff "$dir/victims.before" "$dir/victims.after" || true
  fail "the planted links' targets changed"
}
echo "planted names left their targets untouched"

#!/usr/bin/env bash
# The page's VGA font wherever the page is built: the one given; in the source tree, without one
# given, the one vga_web_font beside the converter makes, the same bytes as the build's; and with
# no ROM to make it from, a page all the same, without the font, that says why on standard error.
set -euo pipefail
build_page=$1 bulletin=$2 cast=$3 tool=$4 built_font=$5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$build_page" "$dir/given" "$bulletin" "$cast" "$tool" "$built_font" 2>"$dir/given.err"
cmp -s "$dir/given/quillmoor-vga.woff" "$built_font" || fail "the given font is not on the page"
[[ ! -s $dir/given.err ]] || fail "a page with its font said: $(cat "$dir/given.err")"

"$build_page" "$dir/made" "$bulletin" "$cast" "$tool" 2>"$dir/made.err"
cmp -s "$dir/made/quillmoor-vga.woff" "$built_font" || fail "the page's own font is not the build's"

ADVERT_VGA_ROM=$dir/no-such.rom "$build_page" "$dir/none" "$bulletin" "$cast" "$tool" 2>"$dir/none.err" ||
  fail "no page without a ROM"
[[ -f $dir/none/index.html && ! -e $dir/none/quillmoor-vga.woff ]] || fail "the page without a ROM: $(ls "$dir/none")"
grep -q "no-such.rom" "$dir/none.err" || fail "the missing ROM is not named: $(cat "$dir/none.err")"
grep -q "browser's monospace font" "$dir/none.err" || fail "the fallback is not said: $(cat "$dir/none.err")"

"$build_page" "$dir/missing" "$bulletin" "$cast" "$tool" "$dir/no-such.woff" 2>"$dir/missing.err" ||
  fail "no page with a missing font file"
[[ ! -e $dir/missing/quillmoor-vga.woff ]] || fail "a font appeared from a missing file"
grep -q "browser's monospace font" "$dir/missing.err" || fail "the fallback is not said for a missing font file"
echo "the page gets its VGA font made, given or, without a ROM, says it draws in monospace"

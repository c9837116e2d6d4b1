#!/bin/sh
# The board's after-call script: run it from the BBS package's after-call (after-logoff) event
# once a caller has hung up. zemfeed reports the caller into the mailer's log, zembran writes
# today's bulletin from it, and quillmoor-bulletin-copies writes the bulletin's copies for ASCII
# and UTF-8 callers beside it. Both programs read their control files from the board's folder.
# The script ends with 1 when one of them failed, and says which, with its exit code and its last
# line, on standard error and to the system log (logger); a failed zemfeed leaves the call
# unreported, and the next call's run reports it.
board=/bbs
bin=/usr/bin/
bulletin=$board/bulletin.ans

failed=0
# Runs a program; on failure reports it and remembers that something failed.
run() {
  name=$1
  shift
  output=$("$@" 2>&1)
  status=$?
  [ "$status" -eq 0 ] && return 0
  message="$name failed with exit code $status: $(printf '%s\n' "$output" | tr -d '\r' | tail -n 1)"
  printf 'after-call: %s\n' "$message" >&2
  logger -t quillmoor-after-call -p user.err -- "$message" 2>/dev/null || true
  failed=1
  return 1
}

cd "$board" || {
  message="cannot enter the board's folder $board"
  printf 'after-call: %s\n' "$message" >&2
  logger -t quillmoor-after-call -p user.err -- "$message" 2>/dev/null || true
  exit 1
}
run zemfeed "${bin}zemfeed"
if run zembran "${bin}zembran"; then
  run quillmoor-bulletin-copies "${bin}quillmoor-bulletin-copies" "$bulletin"
  # A board with a web site makes its page again from the new bulletin, with its own contact
  # details in the advert's recording (see man quillmoor-web-page):
  # run quillmoor-web-page env ADVERT_PHONE="+44 01632 960123" "${bin}quillmoor-web-page" \
  #   /var/www/board "$bulletin"
fi
exit "$failed"

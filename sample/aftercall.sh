#!/bin/sh
# Run from the BBS's own after-call script: report the caller who just hung up into the mailer's
# log, then write a fresh bulletin of today's callers. Both programs read their control files from
# the current directory.
cd /bbs || exit 1
zemfeed || echo "zemfeed failed with $?" >&2
zembran || echo "zembran failed with $?" >&2
# A board with a web site makes its page again from the new bulletin, with its own contact details
# in the advert's recording (see man quillmoor-web-page):
# ADVERT_PHONE="+44 01632 960123" quillmoor-web-page /var/www/board /bbs/text/callers.ans ||
#   echo "quillmoor-web-page failed with $?" >&2

#!/bin/sh
# Run from the BBS's own after-call script: report the caller who just hung up into the mailer's
# log, then write a fresh bulletin of today's callers. Both programs read their control files from
# the current directory.
cd /bbs || exit 1
zemfeed || echo "zemfeed failed with $?" >&2
zembran || echo "zembran failed with $?" >&2

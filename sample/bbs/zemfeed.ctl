lastcall.bbs
mailer.log
